#pragma once

#include "Secret.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
constexpr size_t kChunkBytes = size_t{64} * 1024;
constexpr size_t kTagBytes = 16;
constexpr size_t kSealedChunkBytes = kChunkBytes + kTagBytes;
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

// Opens a payload chunk by chunk as its bytes come, for a reader that holds neither the whole
// file nor all of its plain bytes: the same rules as DecryptPayload.
class CPayloadOpener
{
public:
    // pNonce: the payload's first kNonceBytes. Throws std::bad_alloc.
    CPayloadOpener(const unsigned char* pNonce, const secret::CGuardedBytes& fileKey);

    // Opens the next chunk: kSealedChunkBytes of sealed bytes, or the rest of the payload
    // (bRest, at most kSealedChunkBytes) for the last one, into pOut (room for kChunkBytes);
    // nOut plain bytes came out. DamagedPayload when it does not open as the chunk it must be
    // (nOut may still be a full chunk's: the file was cut right after it). Nothing may be
    // opened after the rest.
    Error Open(const unsigned char* pSealed, size_t nSealed, bool bRest, unsigned char* pOut,
               size_t& nOut);

private:
    secret::CGuardedBytes m_payloadKey;
    // The key is read for every chunk: it stays readable while the payload is opened.
    secret::CGuardedBytes::CAccess m_keyAccess{m_payloadKey, false};
    unsigned long long m_nCounter = 0;
};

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
// ready key) and the payload nonce on construction, then the payload in 64 KiB chunks, a batch
// of them at a time once the next byte shows the batch does not end the file. Everything goes
// to the sink, which answers false when it could not take the bytes; the writer then stops
// and reports false.
//
// With bWorker, once the payload passes one batch, a thread of the writer's own seals each
// batch while the caller goes on making the next; the sink is still called on the calling
// thread, in order. Without it, or when no thread can be had, the calling thread seals. Either
// way the bytes are the same.
class CWriter
{
public:
    using Sink = std::function<bool(const unsigned char*, size_t)>;
    // Throws std::bad_alloc.
    CWriter(const ReadyKey& key, Sink sink, bool bWorker = false);
    ~CWriter();
    CWriter(const CWriter&) = delete;
    CWriter& operator=(const CWriter&) = delete;

    // Throws std::bad_alloc.
    bool Write(const void* pData, size_t nSize);
    // Locks the last chunk, and hands every byte left to the sink. Nothing may be written
    // after it.
    bool Finish();

private:
    struct Batch
    {
        // Throws std::bad_alloc.
        void Allocate();

        secret::CWipedBuffer plain;
        std::unique_ptr<unsigned char[]> sealed;
        size_t nSealed = 0;
        unsigned long long nFirstChunk = 0;
        bool bLast = false;
    };
    // More than a block of items the store renders on its second thread (about 5 MB), so
    // that the caller hands such a block on without waiting for the sealing.
    static constexpr size_t kBatches = 12;

    Batch& Filling() { return m_batches[m_nSubmitted % kBatches]; }
    // Seals a batch and wipes its plain bytes.
    void Seal(Batch& batch) const;
    // Hands the batch being filled on to be sealed, gives the sink what is sealed, and readies
    // the next batch (waiting until its bytes have gone).
    bool Submit(bool bLast);
    // Gives the sink the sealed batches before batch nUntil, waiting for them as needed.
    bool SinkSealed(size_t nUntil);
    void Work();

    Sink m_sink;
    secret::CGuardedBytes m_payloadKey;
    // The key is read for every chunk: it stays readable while the file is written.
    std::optional<secret::CGuardedBytes::CAccess> m_keyAccess;
    std::array<Batch, kBatches> m_batches;
    unsigned long long m_nChunks = 0; // chunks in the batches handed on
    size_t m_nSunk = 0;               // batches given to the sink
    bool m_bWorker = false;
    bool m_bOk = true;
    bool m_bFinished = false;

    // Shared with the worker: batches handed on to be sealed, and batches sealed.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_nSubmitted = 0;
    size_t m_nSealed = 0;
    bool m_bStop = false;
    std::thread m_thread;
};

// A locked file written whole into memory (tests, and callers that hold all the bytes).
// Throws std::bad_alloc.
std::vector<unsigned char> Lock(const ReadyKey& key, const void* pData, size_t nSize);

// Base64 without padding, as the header writes it; decoding rejects what is not canonical.
std::string EncodeBase64(const unsigned char* pData, size_t nSize);
bool DecodeBase64(const char* pText, size_t nLength, std::vector<unsigned char>& bytes);

} // namespace age
