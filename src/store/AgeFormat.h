#pragma once

#include "Secret.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A locked data file is an age v1 file (age-encryption.org/v1) with one scrypt stanza: the
// passphrase recipient. Its plaintext is the bytes of a plain data file. These are the pieces
// of that format, on libsodium: the header (its stanza and MAC), the scrypt wrap of the file
// key, the payload in 64 KiB ChaCha20-Poly1305 chunks (STREAM), and the ASCII armor.
namespace age
{

constexpr size_t kSaltBytes = 16;
constexpr size_t kFileKeyBytes = 16;
constexpr size_t kKeyBytes = 32; // wrap, MAC and payload keys
constexpr size_t kNonceBytes = 16;
constexpr size_t kChunkBytes = 64 * 1024;
constexpr size_t kTagBytes = 16;
// The work factor of a new password, and the highest one a file may ask for (2^22 costs
// 4 GiB of memory).
constexpr int kNewWorkFactor = 18;
constexpr int kMaxWorkFactor = 22;

enum class Envelope
{
    Plain,   // not an age file: a plain data file
    Binary,  // starts with the age version line
    Armored, // starts (after white space) with the armor's first line
};
// What the first bytes of a file say it is.
Envelope DetectEnvelope(const unsigned char* pData, size_t nSize);

enum class Error
{
    None,
    DamagedHeader,        // the header is not well formed, or its MAC does not match
    UnknownVersion,       // an age file of a version this program does not read
    UnsupportedRecipient, // not locked with one password (a key, or more than one stanza)
    WorkFactorTooHigh,    // asks for more than 2^kMaxWorkFactor
    OutOfMemory,          // the key derivation found no room
    WrongPassword,        // the password does not unwrap the file key
    DamagedPayload,       // a chunk fails, is missing, or bytes follow the last one
};

struct Header
{
    std::array<unsigned char, kSaltBytes> salt{};
    int nWorkFactor = 0;                  // log2 of scrypt's N
    std::array<unsigned char, 32> body{}; // the wrapped file key
    std::array<unsigned char, 32> mac{};
    size_t nMacInput = 0;     // the header's bytes up to and including "---"
    size_t nPayloadStart = 0; // where the payload's nonce begins
};

// Reads and checks a binary header; nothing secret is needed, so this runs before a password
// is asked.
Error ParseHeader(const unsigned char* pData, size_t nSize, Header& header);

// The binary file inside an armored one. DamagedHeader when the armor is not strict PEM with
// canonical base64 (white space before and after it, and CRLF line ends, are accepted).
Error Dearmor(const unsigned char* pData, size_t nSize, std::vector<unsigned char>& binary);

// scrypt(N = 2^nWorkFactor, r = 8, p = 1) of the password with the format's salt label.
// Throws std::bad_alloc when the derivation finds no room.
secret::CGuardedBytes DeriveWrapKey(const secret::CGuardedBytes& password,
                                    const std::array<unsigned char, kSaltBytes>& salt,
                                    int nWorkFactor);

// Unwraps the file key with the wrap key and checks the header's MAC with it.
Error UnlockHeader(const unsigned char* pFile, const Header& header,
                   const secret::CGuardedBytes& wrapKey, secret::CGuardedBytes& fileKey);

// Decrypts the payload that follows the header. On DamagedPayload, plain holds the chunks that
// checked out, in order. Throws std::bad_alloc.
Error DecryptPayload(const unsigned char* pPayload, size_t nSize,
                     const secret::CGuardedBytes& fileKey, secret::CWipedBuffer& plain);

// The whole of opening a binary file with a password, for callers that need no step between.
// Throws std::bad_alloc.
Error Open(const unsigned char* pData, size_t nSize, const secret::CGuardedBytes& password,
           secret::CWipedBuffer& plain);

// A fresh salt and the wrap key a password gives with it: what a save needs to lock a file
// without waiting for scrypt.
struct ReadyKey
{
    std::array<unsigned char, kSaltBytes> salt{};
    int nWorkFactor = kNewWorkFactor;
    secret::CGuardedBytes wrapKey;
};
// Throws std::bad_alloc.
ReadyKey MakeReadyKey(const secret::CGuardedBytes& password, int nWorkFactor = kNewWorkFactor);

// Locks a stream of plain bytes: the header (a new file key for every file, wrapped with the
// ready key) and the payload nonce on construction, then each 64 KiB chunk as soon as the
// next byte shows it is not the last. Everything goes to the sink, which answers false when
// it could not take the bytes; the writer then stops and reports false.
class CWriter
{
public:
    using Sink = std::function<bool(const unsigned char*, size_t)>;
    // Throws std::bad_alloc.
    CWriter(const ReadyKey& key, Sink sink);
    ~CWriter();
    CWriter(const CWriter&) = delete;
    CWriter& operator=(const CWriter&) = delete;

    bool Write(const void* pData, size_t nSize);
    // Locks the last chunk. Nothing may be written after it.
    bool Finish();

private:
    bool SealChunk(bool bLast);

    Sink m_sink;
    secret::CGuardedBytes m_payloadKey;
    secret::CWipedBuffer m_chunk;
    std::vector<unsigned char> m_sealed;
    unsigned long long m_nCounter = 0;
    bool m_bOk = true;
    bool m_bFinished = false;
};

// A locked file written whole into memory (tests, and callers that hold all the bytes).
// Throws std::bad_alloc.
std::vector<unsigned char> Lock(const ReadyKey& key, const void* pData, size_t nSize);

// Base64 without padding, as the header writes it; decoding rejects what is not canonical.
std::string EncodeBase64(const unsigned char* pData, size_t nSize);
bool DecodeBase64(const char* pText, size_t nLength, std::vector<unsigned char>& bytes);

} // namespace age
