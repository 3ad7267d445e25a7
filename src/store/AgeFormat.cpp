/*
 * Locks data with a password in the age v1 format and opens such files, binary or armored. Reading
 * runs in a fixed order: the envelope is detected, armor is decoded, the header is parsed, scrypt
 * turns the password into the wrap key, that key opens the file key, and the payload key derived
 * from it opens the chunks in turn. Writing mirrors this: a ready key holds the scrypt result, and
 * the writer sends header and nonce to its sink, then gathers plaintext in a ring of batches that
 * are sealed on the calling thread or on a worker. The sink gets the batches in file order, and
 * the last one goes out through Finish.
 */
#include "AgeFormat.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <system_error>

namespace age
{
namespace
{

constexpr std::string_view kVersionPrefix = "age-encryption.org/";
constexpr std::string_view kVersionLine = "age-encryption.org/v1";
constexpr std::string_view kArmorBegin = "-----BEGIN AGE ENCRYPTED FILE-----";
constexpr std::string_view kArmorEnd = "-----END AGE ENCRYPTED FILE-----";
constexpr std::string_view kScryptLabel = "age-encryption.org/v1/scrypt";
constexpr size_t kColumns = 64;   // a header's body lines and the armor's lines
constexpr size_t kMacLength = 43; // 32 bytes in unpadded base64
constexpr size_t kSealedChunk = kSealedChunkBytes;
// Chunks a writer seals and hands to its sink at once: 1 MiB, as a plain save writes.
constexpr size_t kBatchBytes = kChunkBytes * 16;

// A key from DeriveKey serves both as a ChaCha20-Poly1305 key and as an HMAC key, so one size has
// to fit both.
static_assert(kKeyBytes == crypto_aead_chacha20poly1305_ietf_KEYBYTES);
static_assert(kTagBytes == crypto_aead_chacha20poly1305_ietf_ABYTES);
static_assert(kKeyBytes == crypto_auth_hmacsha256_KEYBYTES);

bool IsBase64Char(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

bool IsWhiteSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool StartsWith(const unsigned char* pData, size_t nSize, std::string_view prefix)
{
    // The length is compared first, so memcmp does not read past short input.
    return nSize >= prefix.size() && std::memcmp(pData, prefix.data(), prefix.size()) == 0;
}

// One line of the header: its text without the line feed. False when no line feed follows.
bool NextLine(const unsigned char* pData, size_t nSize, size_t& nPos, std::string_view& line)
{
    // Without a line feed nPos and line stay as they were; Dearmor relies on that to pick up a
    // last line that ends with the file. The view points into the caller's bytes and is valid as
    // long as they are.
    const auto* pStart = pData + nPos;
    const auto* pEnd = static_cast<const unsigned char*>(std::memchr(pStart, '\n', nSize - nPos));
    if (!pEnd)
        return false;
    line =
        std::string_view(reinterpret_cast<const char*>(pStart), static_cast<size_t>(pEnd - pStart));
    nPos += line.size() + 1;
    return true;
}

// HKDF-SHA-256 with 32 bytes of output: one block of HKDF-Expand.
void Hkdf(const unsigned char* pSalt, size_t nSalt, const unsigned char* pKey, size_t nKey,
          std::string_view info, unsigned char* pOut)
{
    // The header key is derived with a null salt. HMAC pads a short key with zeros, so a salt of
    // length zero gives the same result as HKDF's default salt of 32 zero bytes; the static byte
    // just supplies a valid pointer.
    static const unsigned char kNoSalt = 0;
    crypto_auth_hmacsha256_state state;
    unsigned char prk[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_init(&state, nSalt ? pSalt : &kNoSalt, nSalt);
    crypto_auth_hmacsha256_update(&state, pKey, nKey);
    crypto_auth_hmacsha256_final(&state, prk);
    // The first block of HKDF-Expand has no previous block to take in, so it is the HMAC of the
    // info text and the counter byte 1.
    const unsigned char one = 1;
    crypto_auth_hmacsha256_init(&state, prk, sizeof prk);
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(info.data()),
                                  info.size());
    crypto_auth_hmacsha256_update(&state, &one, 1);
    crypto_auth_hmacsha256_final(&state, pOut);
    sodium_memzero(prk, sizeof prk);
    sodium_memzero(&state, sizeof state);
}

// The info text separates the keys: "header" and "payload" give unrelated keys from the same file
// key.
secret::CGuardedBytes DeriveKey(const unsigned char* pSalt, size_t nSalt,
                                const secret::CGuardedBytes& ikm, std::string_view info)
{
    secret::CGuardedBytes key(kKeyBytes);
    const auto in = ikm.Read();
    const auto out = key.Write();
    Hkdf(pSalt, nSalt, in.Data(), in.Size(), info, out.Data());
    return key;
}

// The 12-byte nonce of chunk nCounter: the counter big-endian in 11 bytes, then the last flag.
void ChunkNonce(unsigned long long nCounter, bool bLast,
                unsigned char (&nonce)[crypto_aead_chacha20poly1305_ietf_NPUBBYTES])
{
    std::memset(nonce, 0, sizeof nonce);
    // The eight bytes of the counter fill nonce[3] to nonce[10], and the three before them stay
    // zero. For chunk 258 as the last one, nonce[9] is 1, nonce[10] is 2 and nonce[11] is 1.
    for (int i = 10; i >= 3; --i)
    {
        nonce[i] = static_cast<unsigned char>(nCounter & 0xFF);
        nCounter >>= 8;
    }
    nonce[11] = bLast ? 1 : 0;
}

// Opens one sealed chunk; pOut needs room for nSealed less the tag. The position and the last flag
// are part of the nonce, so a chunk that was moved, or that is tried with the wrong flag, fails
// its tag like a changed one. On failure nOut is left alone.
bool OpenChunk(const unsigned char* pSealed, size_t nSealed, unsigned long long nCounter,
               bool bLast, const secret::CGuardedBytes& payloadKey, unsigned char* pOut,
               size_t& nOut)
{
    unsigned char nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];
    ChunkNonce(nCounter, bLast, nonce);
    const auto key = payloadKey.Read();
    unsigned long long nPlain = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(pOut, &nPlain, nullptr, pSealed, nSealed, nullptr,
                                                  0, nonce, key.Data()) != 0)
        return false;
    nOut = static_cast<size_t>(nPlain);
    return true;
}

// The base64 body of a stanza, its lines joined: every line but the last has 64 columns.
struct Stanza
{
    // Views into the bytes given to ParseHeader, not copies. The body is a string of its own
    // because its lines have to be joined.
    std::vector<std::string_view> args;
    std::string body;
};

// False means the text is no valid number; a number that is too large returns true with bTooHigh
// set, so the caller can tell damage from excessive cost. "18" gives 1 * 10 + 8 = 18, while "018",
// "0" and "+18" are refused.
bool ParseWorkFactor(std::string_view text, int& nWorkFactor, bool& bTooHigh)
{
    if (text.empty() || text[0] < '1' || text[0] > '9')
        return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // Three or more digits count as too high without being computed, so a long run of digits
    // cannot overflow the int; nWorkFactor then stays 0.
    bTooHigh = text.size() > 2;
    nWorkFactor = 0;
    if (!bTooHigh)
        for (char c : text)
            nWorkFactor = nWorkFactor * 10 + (c - '0');
    bTooHigh = bTooHigh || nWorkFactor > kMaxWorkFactor;
    return true;
}

} // namespace

Envelope DetectEnvelope(const unsigned char* pData, size_t nSize)
{
    // The prefix stops before the version, so a file of another version still counts as age and
    // ParseHeader can report UnknownVersion. The binary form has to start at the first byte; white
    // space is skipped only ahead of armor.
    if (StartsWith(pData, nSize, kVersionPrefix))
        return Envelope::Binary;
    size_t nPos = 0;
    while (nPos < nSize && IsWhiteSpace(pData[nPos]))
        ++nPos;
    if (StartsWith(pData + nPos, nSize - nPos, kArmorBegin))
        return Envelope::Armored;
    return Envelope::Plain;
}

std::string EncodeBase64(const unsigned char* pData, size_t nSize)
{
    secret::InitSodium();
    const int variant = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
    std::string text(sodium_base64_ENCODED_LEN(nSize, variant), '\0');
    sodium_bin2base64(text.data(), text.size(), pData, nSize, variant);
    // ENCODED_LEN counts the terminating zero, which must not stay in the string: 32 bytes need a
    // buffer of 44 and leave 43 characters.
    text.resize(std::strlen(text.c_str()));
    return text;
}

namespace
{
// Decodes base64 of the given variant, and only its canonical form: the bytes encoded again
// must give the same text back.
bool DecodeCanonical(const char* pText, size_t nLength, int variant,
                     std::vector<unsigned char>& bytes)
{
    secret::InitSodium();
    // Four characters carry three bytes, and the extra three cover an incomplete group: 43
    // characters get room for 33 bytes and decode to 32.
    bytes.assign(nLength / 4 * 3 + 3, 0);
    size_t nBytes = 0;
    const char* pEnd = nullptr;
    // Given an end pointer, sodium stops at the first foreign character and may still report
    // success, so the end has to be compared with the end of the text.
    if (sodium_base642bin(bytes.data(), bytes.size(), pText, nLength, nullptr, &nBytes, &pEnd,
                          variant) != 0 ||
        pEnd != pText + nLength)
        return false;
    bytes.resize(nBytes);
    // This leaves one accepted spelling for each byte sequence. "AA" is one zero byte; "AB"
    // differs from it only in bits that belong to no byte, and is refused.
    std::string again(sodium_base64_ENCODED_LEN(nBytes, variant), '\0');
    sodium_bin2base64(again.data(), again.size(), bytes.data(), nBytes, variant);
    return std::strlen(again.c_str()) == nLength && std::memcmp(again.data(), pText, nLength) == 0;
}
} // namespace

bool DecodeBase64(const char* pText, size_t nLength, std::vector<unsigned char>& bytes)
{
    return DecodeCanonical(pText, nLength, sodium_base64_VARIANT_ORIGINAL_NO_PADDING, bytes);
}

// The fields of header are filled as parsing proceeds, so they are to be used only after
// Error::None. nMacInput and nPayloadStart are offsets into pData, which UnlockHeader and
// DecryptPayload need again.
Error ParseHeader(const unsigned char* pData, size_t nSize, Header& header)
{
    size_t nPos = 0;
    std::string_view line;
    if (!NextLine(pData, nSize, nPos, line))
        return Error::DamagedHeader;
    // "age-encryption.org/v2" is an unknown version. The bare prefix, or a version followed by a
    // space or a carriage return, is damage instead.
    if (line != kVersionLine)
        return line.substr(0, kVersionPrefix.size()) == kVersionPrefix &&
                       line.size() > kVersionPrefix.size() &&
                       std::all_of(line.begin() + static_cast<ptrdiff_t>(kVersionPrefix.size()),
                                   line.end(), [](char c) { return c > ' ' && c < 0x7F; })
                   ? Error::UnknownVersion
                   : Error::DamagedHeader;

    std::vector<Stanza> stanzas;
    for (;;)
    {
        const size_t nLineStart = nPos;
        if (!NextLine(pData, nSize, nPos, line))
            return Error::DamagedHeader;
        if (line.substr(0, 3) == "---")
        {
            // The MAC line ends the header; the MAC covers everything before its space.
            if (stanzas.empty() || line.size() != 4 + kMacLength || line[3] != ' ')
                return Error::DamagedHeader;
            std::vector<unsigned char> mac;
            if (!DecodeBase64(line.data() + 4, kMacLength, mac) || mac.size() != header.mac.size())
                return Error::DamagedHeader;
            std::copy(mac.begin(), mac.end(), header.mac.begin());
            // The three dashes are covered by the MAC and the space after them is not; CWriter
            // likewise computes the MAC when its header text ends in "---".
            header.nMacInput = nLineStart + 3;
            header.nPayloadStart = nPos;
            break;
        }
        if (line.substr(0, 3) != "-> ")
            return Error::DamagedHeader;
        Stanza stanza;
        std::string_view rest = line.substr(3);
        for (;;)
        {
            // Splits at single spaces. Two spaces in a row or one at the end of the line give an
            // empty argument, which is refused, so a stored stanza has at least one argument and
            // args[0] can be read below.
            const size_t nSpace = rest.find(' ');
            const std::string_view arg = rest.substr(0, nSpace);
            if (arg.empty() ||
                !std::all_of(arg.begin(), arg.end(), [](char c) { return c > ' ' && c < 0x7F; }))
                return Error::DamagedHeader;
            stanza.args.push_back(arg);
            if (nSpace == std::string_view::npos)
                break;
            rest = rest.substr(nSpace + 1);
        }
        // The body: full lines of 64 columns, then one shorter line (which may be empty).
        for (;;)
        {
            // A body of 48 bytes fills 64 columns exactly and needs an empty line after it. If
            // that is left out, the next "-> " or "---" line is read as body and fails on its "-",
            // which is not in the base64 alphabet.
            if (!NextLine(pData, nSize, nPos, line) || line.size() > kColumns ||
                !std::all_of(line.begin(), line.end(),
                             [](char c) { return IsBase64Char(static_cast<unsigned char>(c)); }))
                return Error::DamagedHeader;
            stanza.body.append(line);
            if (line.size() < kColumns)
                break;
        }
        stanzas.push_back(std::move(stanza));
    }

    // A password must be the only way in: one scrypt stanza and nothing else.
    const bool bAnyScrypt = std::any_of(stanzas.begin(), stanzas.end(),
                                        [](const Stanza& s) { return s.args[0] == "scrypt"; });
    // This is reached after the form of the whole header has been checked, so a file with other
    // recipients and broken syntax is reported as damaged rather than unsupported.
    if (!bAnyScrypt || stanzas.size() != 1)
        return Error::UnsupportedRecipient;
    const Stanza& stanza = stanzas.front();
    // The arguments are the name, the salt and the work factor.
    if (stanza.args.size() != 3)
        return Error::DamagedHeader;
    std::vector<unsigned char> bytes;
    if (!DecodeBase64(stanza.args[1].data(), stanza.args[1].size(), bytes) ||
        bytes.size() != header.salt.size())
        return Error::DamagedHeader;
    std::copy(bytes.begin(), bytes.end(), header.salt.begin());
    bool bTooHigh = false;
    if (!ParseWorkFactor(stanza.args[2], header.nWorkFactor, bTooHigh))
        return Error::DamagedHeader;
    // The body's length is checked before anything is decrypted with it.
    if (!DecodeBase64(stanza.body.data(), stanza.body.size(), bytes) ||
        bytes.size() != header.body.size())
        return Error::DamagedHeader;
    std::copy(bytes.begin(), bytes.end(), header.body.begin());
    // Reported last, so that a header with any other defect counts as damaged. The caller must
    // stop here: nWorkFactor is above the limit, or 0 for a number of three or more digits.
    if (bTooHigh)
        return Error::WorkFactorTooHigh;
    return Error::None;
}

// Turns armor into the binary file. White space may surround the armor but nothing else may, and
// binary holds a usable result only after Error::None.
Error Dearmor(const unsigned char* pData, size_t nSize, std::vector<unsigned char>& binary)
{
    size_t nPos = 0;
    while (nPos < nSize && IsWhiteSpace(pData[nPos]))
        ++nPos;
    std::string_view line;
    auto next = [&]
    {
        if (!NextLine(pData, nSize, nPos, line))
        {
            // The last line may end the file without a line feed.
            if (nPos >= nSize)
                return false;
            line = std::string_view(reinterpret_cast<const char*>(pData + nPos), nSize - nPos);
            nPos = nSize;
        }
        // Lets armor with CR LF line ends pass; the column count below is taken without the
        // carriage return.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    };
    if (!next() || line != kArmorBegin)
        return Error::DamagedHeader;
    std::string text;
    bool bShortSeen = false;
    for (;;)
    {
        if (!next())
            return Error::DamagedHeader;
        if (line == kArmorEnd)
            break;
        // Every line has 64 columns but the last, which has at least one.
        if (bShortSeen || line.empty() || line.size() > kColumns)
            return Error::DamagedHeader;
        // After a line of fewer than 64 columns only the end marker is accepted, so the text
        // cannot be broken up at other places.
        bShortSeen = line.size() < kColumns;
        text.append(line);
    }
    while (nPos < nSize && IsWhiteSpace(pData[nPos]))
        ++nPos;
    if (nPos != nSize || text.empty())
        return Error::DamagedHeader;
    // The joined text is decoded in one go, in the variant with "=" padding, unlike the header's
    // base64.
    if (!DecodeCanonical(text.data(), text.size(), sodium_base64_VARIANT_ORIGINAL, binary))
        return Error::DamagedHeader;
    return Error::None;
}

// Runs scrypt over the password with the label and the file's salt joined as its salt. Time and
// memory double with each step of nWorkFactor: N is 2 to that power and the block size is 8, so 18
// takes 128 * 8 * 262144 bytes, or 256 MiB. A failure is thrown as bad_alloc, which Open turns
// into OutOfMemory and MakeReadyKey passes on.
secret::CGuardedBytes DeriveWrapKey(const secret::CGuardedBytes& password,
                                    const std::array<unsigned char, kSaltBytes>& salt,
                                    int nWorkFactor)
{
    unsigned char saltIn[kScryptLabel.size() + kSaltBytes];
    std::memcpy(saltIn, kScryptLabel.data(), kScryptLabel.size());
    std::memcpy(saltIn + kScryptLabel.size(), salt.data(), salt.size());
    secret::CGuardedBytes key(kKeyBytes);
    const auto in = password.Read();
    const auto out = key.Write();
    // An empty password is no password: the guarded heap keeps no zero-sized block, so
    // scrypt reads it through a pointer to one byte it does not use.
    static const unsigned char kNone = 0;
    if (crypto_pwhash_scryptsalsa208sha256_ll(in.Size() ? in.Data() : &kNone, in.Size(), saltIn,
                                              sizeof saltIn, uint64_t{1} << nWorkFactor, 8, 1,
                                              out.Data(), out.Size()) != 0)
        throw std::bad_alloc();
    return key;
}

// Opens the file key, then checks the header MAC with a key derived from it. pFile must be the
// start of the same bytes that ParseHeader read, since the MAC runs over them as they stand.
// fileKey is assigned only when both checks pass.
Error UnlockHeader(const unsigned char* pFile, const Header& header,
                   const secret::CGuardedBytes& wrapKey, secret::CGuardedBytes& fileKey)
{
    static const unsigned char kZeroNonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES] = {};
    secret::CGuardedBytes key(kFileKeyBytes);
    {
        const auto wrap = wrapKey.Read();
        const auto out = key.Write();
        unsigned long long nOut = 0;
        // A wrong password and a changed stanza body both fail this tag and cannot be told apart,
        // so both are reported as WrongPassword.
        if (crypto_aead_chacha20poly1305_ietf_decrypt(out.Data(), &nOut, nullptr,
                                                      header.body.data(), header.body.size(),
                                                      nullptr, 0, kZeroNonce, wrap.Data()) != 0 ||
            nOut != kFileKeyBytes)
            return Error::WrongPassword;
    }
    // The file key is right; the header must be the one it was written with.
    const secret::CGuardedBytes macKey = DeriveKey(nullptr, 0, key, "header");
    const auto mk = macKey.Read();
    if (crypto_auth_hmacsha256_verify(header.mac.data(), pFile, header.nMacInput, mk.Data()) != 0)
        return Error::DamagedHeader;
    fileKey = std::move(key);
    return Error::None;
}

// Opens the payload, which is a nonce followed by sealed chunks. On DamagedPayload, plain keeps
// the chunks that opened before the fault, so the caller has to go by the returned error and not
// by whether there is data.
Error DecryptPayload(const unsigned char* pPayload, size_t nSize,
                     const secret::CGuardedBytes& fileKey, secret::CWipedBuffer& plain)
{
    plain = secret::CWipedBuffer();
    if (nSize < kNonceBytes)
        return Error::DamagedPayload;
    // The nonce at the start of the payload is the salt of this key, not a cipher nonce; those
    // come from the chunk counter.
    const secret::CGuardedBytes payloadKey = DeriveKey(pPayload, kNonceBytes, fileKey, "payload");
    const unsigned char* pChunk = pPayload + kNonceBytes;
    size_t nLeft = nSize - kNonceBytes;
    // Each chunk loses its tag when opened, so the sealed length is enough room for the whole
    // plaintext and End() stays within the buffer.
    plain = secret::CWipedBuffer(nLeft);
    for (unsigned long long nCounter = 0;; ++nCounter)
    {
        // A chunk that takes the rest of the file is the last one; so is a full one that
        // opens as the last. Anything less than a tag is no chunk.
        if (nLeft < kTagBytes)
            return Error::DamagedPayload;
        size_t nOut = 0;
        // With chunks of 65536 bytes and tags of 16, a plaintext of 100000 bytes is stored as
        // 65552 + 34480. The first round sees 100032 bytes left and opens a full chunk that is not
        // the last; the second sees 34480 and must open it as the last.
        if (nLeft <= kSealedChunk)
        {
            if (OpenChunk(pChunk, nLeft, nCounter, true, payloadKey, plain.End(), nOut))
            {
                // The last chunk is empty only when the whole payload is.
                if (nOut == 0 && nCounter != 0)
                    return Error::DamagedPayload;
                plain.Grow(nOut);
                return Error::None;
            }
            // A full chunk that is not the last: the file was cut after it.
            if (nLeft == kSealedChunk &&
                OpenChunk(pChunk, nLeft, nCounter, false, payloadKey, plain.End(), nOut))
                plain.Grow(nOut);
            // Still an error although the chunk may have opened: without a chunk sealed as the
            // last, the end of the file is not proven.
            return Error::DamagedPayload;
        }
        if (!OpenChunk(pChunk, kSealedChunk, nCounter, false, payloadKey, plain.End(), nOut))
            return Error::DamagedPayload;
        plain.Grow(nOut);
        pChunk += kSealedChunk;
        nLeft -= kSealedChunk;
    }
}

// pNonce points to the kNonceBytes bytes at the start of the payload; the first chunk follows
// them.
CPayloadOpener::CPayloadOpener(const unsigned char* pNonce, const secret::CGuardedBytes& fileKey)
    : m_payloadKey(DeriveKey(pNonce, kNonceBytes, fileKey, "payload"))
{
}

// The chunk-by-chunk counterpart of DecryptPayload. Call it once per chunk, in file order, with
// bRest set when pSealed reaches the end of the file; pOut needs room for nSealed less the tag.
Error CPayloadOpener::Open(const unsigned char* pSealed, size_t nSealed, bool bRest,
                           unsigned char* pOut, size_t& nOut)
{
    nOut = 0;
    // The counter moves on even when the call fails, so a chunk cannot be tried again with the
    // same opener.
    const unsigned long long nCounter = m_nCounter++;
    // A chunk with more data behind it has to be full; a shorter one is accepted only as the rest
    // of the file.
    if (nSealed < kTagBytes || nSealed > kSealedChunk || (!bRest && nSealed != kSealedChunk))
        return Error::DamagedPayload;
    if (!bRest)
        return OpenChunk(pSealed, nSealed, nCounter, false, m_payloadKey, pOut, nOut)
                   ? Error::None
                   : Error::DamagedPayload;
    if (OpenChunk(pSealed, nSealed, nCounter, true, m_payloadKey, pOut, nOut))
        // The last chunk is empty only when the whole payload is.
        return nOut == 0 && nCounter != 0 ? Error::DamagedPayload : Error::None;
    // A full chunk that is not the last: the file was cut after it.
    if (nSealed == kSealedChunk &&
        !OpenChunk(pSealed, nSealed, nCounter, false, m_payloadKey, pOut, nOut))
        nOut = 0;
    // nOut may be above zero here: a file cut right after a full chunk still yields that chunk's
    // bytes along with the error.
    return Error::DamagedPayload;
}

Error Open(const unsigned char* pData, size_t nSize, const secret::CGuardedBytes& password,
           secret::CWipedBuffer& plain)
{
    const Envelope envelope = DetectEnvelope(pData, nSize);
    if (envelope == Envelope::Armored)
    {
        std::vector<unsigned char> binary;
        const Error error = Dearmor(pData, nSize, binary);
        if (error != Error::None)
            return error;
        // The decoded bytes go through detection again, and the binary branch then handles them.
        // Input that is neither form ends as DamagedHeader.
        return Open(binary.data(), binary.size(), password, plain);
    }
    if (envelope != Envelope::Binary)
        return Error::DamagedHeader;
    Header header;
    Error error = ParseHeader(pData, nSize, header);
    if (error != Error::None)
        return error;
    secret::CGuardedBytes wrapKey;
    try
    {
        wrapKey = DeriveWrapKey(password, header.salt, header.nWorkFactor);
    }
    catch (const std::bad_alloc&)
    {
        return Error::OutOfMemory;
    }
    secret::CGuardedBytes fileKey;
    error = UnlockHeader(pData, header, wrapKey, fileKey);
    if (error != Error::None)
        return error;
    return DecryptPayload(pData + header.nPayloadStart, nSize - header.nPayloadStart, fileKey,
                          plain);
}

// Does the slow scrypt step ahead of writing. Salt and work factor stay with the wrap key because
// CWriter puts them in the header, where a reader needs them to derive the same key.
ReadyKey MakeReadyKey(const secret::CGuardedBytes& password, int nWorkFactor)
{
    secret::InitSodium();
    ReadyKey key;
    key.nWorkFactor = nWorkFactor;
    randombytes_buf(key.salt.data(), key.salt.size());
    key.wrapKey = DeriveWrapKey(password, key.salt, nWorkFactor);
    return key;
}

// Header and nonce go to the sink before the constructor returns. If the sink refuses them, m_bOk
// is false and later calls to Write and Finish return false.
CWriter::CWriter(const ReadyKey& key, Sink sink, bool bWorker)
    : m_sink(std::move(sink)), m_bWorker(bWorker)
{
    secret::InitSodium();
    // A new file key for every file, wrapped with the ready key.
    secret::CGuardedBytes fileKey(kFileKeyBytes);
    unsigned char body[kFileKeyBytes + kTagBytes];
    {
        static const unsigned char kZeroNonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES] = {};
        const auto fk = fileKey.Write();
        randombytes_buf(fk.Data(), fk.Size());
        const auto wrap = key.wrapKey.Read();
        crypto_aead_chacha20poly1305_ietf_encrypt(body, nullptr, fk.Data(), fk.Size(), nullptr, 0,
                                                  nullptr, kZeroNonce, wrap.Data());
    }
    std::string header(kVersionLine);
    header += "\n-> scrypt ";
    header += EncodeBase64(key.salt.data(), key.salt.size());
    header += ' ';
    header += std::to_string(key.nWorkFactor);
    header += '\n';
    // The 32 sealed bytes make 43 columns. Being under 64, this line also ends the stanza body,
    // and no empty line is needed.
    header += EncodeBase64(body, sizeof body);
    header += "\n---";
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    {
        const secret::CGuardedBytes macKey = DeriveKey(nullptr, 0, fileKey, "header");
        const auto mk = macKey.Read();
        crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(header.data()),
                               header.size(), mk.Data());
    }
    header += ' ';
    header += EncodeBase64(mac, sizeof mac);
    header += '\n';

    unsigned char nonce[kNonceBytes];
    randombytes_buf(nonce, sizeof nonce);
    m_payloadKey = DeriveKey(nonce, sizeof nonce, fileKey, "payload");
    // Opened once and kept, so that Seal can read the key on either thread. It has to come after
    // m_payloadKey gets its value.
    m_keyAccess.emplace(m_payloadKey, false);
    // The other batches get their memory in Submit when their turn comes, so a small file needs
    // just this one.
    m_batches[0].Allocate();
    m_bOk = m_sink(reinterpret_cast<const unsigned char*>(header.data()), header.size()) &&
            m_sink(nonce, sizeof nonce);
}

void CWriter::Batch::Allocate()
{
    // Nothing here is read before it is written: the sealed bytes need no zeros first.
    if (plain.Capacity() == 0)
        plain = secret::CWipedBuffer(kBatchBytes);
    // A full batch has 16 chunks, each growing by its 16-byte tag: 1048576 + 256 bytes.
    if (!sealed)
        sealed.reset(new unsigned char[kBatchBytes + kBatchBytes / kChunkBytes * kTagBytes]);
}

// Does not finish the file: batches not yet sunk are dropped. The flag is set under the mutex so
// that the worker cannot miss it between its test and its wait, and the join comes before the
// members it uses are destroyed.
CWriter::~CWriter()
{
    if (m_thread.joinable())
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
}

void CWriter::Seal(Batch& batch) const
{
    const unsigned char* pKey = m_keyAccess->Data();
    const size_t nPlain = batch.plain.Size();
    // Rounds up, and gives an empty payload its one empty chunk. 150000 bytes make three chunks of
    // 65536, 65536 and 18928.
    const size_t nChunks = nPlain == 0 ? 1 : (nPlain + kChunkBytes - 1) / kChunkBytes;
    unsigned char* pOut = batch.sealed.get();
    for (size_t i = 0; i < nChunks; ++i)
    {
        const size_t nOffset = i * kChunkBytes;
        const size_t nSize = std::min(kChunkBytes, nPlain - nOffset);
        unsigned char nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];
        // Chunk numbers run on across batches, and the last flag goes to the final chunk of the
        // final batch alone. Earlier batches must be full, or a short chunk would end up inside
        // the file.
        ChunkNonce(batch.nFirstChunk + i, batch.bLast && i + 1 == nChunks, nonce);
        unsigned long long nSealed = 0;
        crypto_aead_chacha20poly1305_ietf_encrypt(pOut, &nSealed, batch.plain.Data() + nOffset,
                                                  nSize, nullptr, 0, nullptr, nonce, pKey);
        pOut += nSealed;
    }
    batch.nSealed = static_cast<size_t>(pOut - batch.sealed.get());
    batch.plain.Clear();
}

// The worker's loop. Counts of batches drive the ring: m_nSunk <= m_nSealed <= m_nSubmitted, and
// batch n lives in slot n % kBatches. From submission until m_nSealed passes it, a batch belongs
// to this thread, which is why it can be sealed without the lock.
void CWriter::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return m_bStop || m_nSealed < m_nSubmitted; });
        if (m_bStop)
            return;
        Batch& batch = m_batches[m_nSealed % kBatches];
        lock.unlock();
        Seal(batch);
        lock.lock();
        // Raised only after Seal has returned, so whoever sees the new count under the mutex also
        // sees the finished bytes.
        ++m_nSealed;
        m_changed.notify_all();
    }
}

// Hands batches to the sink in order until nUntil have gone or the sink refuses one. It runs on
// the calling thread, the only one to touch m_nSunk, and calls the sink without the lock so that
// the worker can go on sealing.
bool CWriter::SinkSealed(size_t nUntil)
{
    while (m_bOk && m_nSunk < nUntil)
    {
        // Without a worker, Submit has sealed the batch before this point and there is nothing to
        // wait for.
        if (m_thread.joinable())
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_nSealed > m_nSunk; });
        }
        const Batch& batch = m_batches[m_nSunk % kBatches];
        m_bOk = m_sink(batch.sealed.get(), batch.nSealed);
        ++m_nSunk;
    }
    return m_bOk;
}

bool CWriter::Submit(bool bLast)
{
    Batch& batch = Filling();
    batch.nFirstChunk = m_nChunks;
    batch.bLast = bLast;
    // A batch that is not the last is full and counts 16 chunks. The division drops a partial
    // chunk, which occurs only in the last batch, where no number is needed after it.
    m_nChunks += batch.plain.Size() / kChunkBytes;
    // The thread starts when a batch fills up with more to come, so data that fits in one batch is
    // sealed without one.
    if (m_bWorker && !bLast && !m_thread.joinable())
    {
        try
        {
            m_thread = std::thread(&CWriter::Work, this);
        }
        catch (const std::system_error&)
        {
            // No thread to be had: this one seals.
            m_bWorker = false;
        }
    }
    if (m_thread.joinable())
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_nSubmitted;
        }
        m_changed.notify_all();
    }
    else
    {
        Seal(batch);
        ++m_nSubmitted;
        m_nSealed = m_nSubmitted;
    }
    // The last batch waits for everything before it to be sealed and sunk, so the result covers
    // the whole file.
    if (bLast)
        return SinkSealed(m_nSubmitted);
    // What is sealed already goes to the sink; the batch to fill next must have gone.
    size_t nSealed = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        nSealed = m_nSealed;
    }
    // The next batch to fill reuses the slot of the one kBatches earlier, which must have reached
    // the sink. If there were three batches, then after the third submission 3 + 1 - 3 = 1, so
    // batch 0 has to be gone. The comparison comes first because the unsigned subtraction would
    // wrap for the early batches.
    if (!SinkSealed(std::max(nSealed, m_nSubmitted + 1 > kBatches ? m_nSubmitted + 1 - kBatches
                                                                  : size_t{0})))
        return false;
    // The submitted count has moved on, so this is the next slot; one that already has its buffers
    // keeps them.
    Filling().Allocate();
    return true;
}

bool CWriter::Write(const void* pData, size_t nSize)
{
    const auto* p = static_cast<const unsigned char*>(pData);
    while (m_bOk && nSize > 0)
    {
        // A full batch waits until a further byte shows it does not end the file.
        if (Filling().plain.Size() == kBatchBytes && !Submit(false))
            return false;
        Batch& batch = Filling();
        // Data larger than the room left is split over batches, so the caller's pieces need not
        // match chunk borders.
        const size_t n = std::min(nSize, kBatchBytes - batch.plain.Size());
        std::memcpy(batch.plain.End(), p, n);
        batch.plain.Grow(n);
        p += n;
        nSize -= n;
    }
    return m_bOk;
}

// Seals what is left as the end of the file. Without this call the buffered rest does not reach
// the sink, and a reader finds no last chunk. A second call returns the first result and does not
// add another end.
bool CWriter::Finish()
{
    if (m_bFinished)
        return m_bOk;
    m_bFinished = true;
    return m_bOk && Submit(true);
}

std::vector<unsigned char> Lock(const ReadyKey& key, const void* pData, size_t nSize)
{
    std::vector<unsigned char> file;
    // The 256 spare bytes cover the header, about 150 bytes, the nonce and the tag of the last
    // chunk, so the vector need not grow on the way.
    file.reserve(nSize + nSize / kChunkBytes * kTagBytes + 256);
    CWriter writer(key,
                   [&file](const unsigned char* p, size_t n)
                   {
                       file.insert(file.end(), p, p + n);
                       return true;
                   });
    // The results can be ignored: this sink always returns true, and a failed allocation leaves as
    // an exception.
    writer.Write(pData, nSize);
    writer.Finish();
    return file;
}

} // namespace age
