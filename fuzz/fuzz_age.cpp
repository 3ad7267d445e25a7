// Opens arbitrary bytes as a locked data file, with a fixed password. Whatever opens must be
// exactly what locking gives back, and a damaged file may hand out no more than it holds.
// The corpus was locked with the password "fuzz" at work factor 1; a header that asks for
// more than a low work factor is parsed but not opened, which would only make the fuzzer slow.
#include "store/AgeFormat.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const secret::CGuardedBytes password = secret::GuardedCopy("fuzz", 4);
    const unsigned char* pFile = data;
    size_t nFile = size;
    std::vector<unsigned char> binary;
    switch (age::DetectEnvelope(data, size))
    {
    case age::Envelope::Plain:
        return 0;
    case age::Envelope::Armored:
        if (age::Dearmor(data, size, binary) != age::Error::None)
            return 0;
        pFile = binary.data();
        nFile = binary.size();
        break;
    case age::Envelope::Binary:
        break;
    }
    age::Header header;
    if (age::ParseHeader(pFile, nFile, header) != age::Error::None)
        return 0;
    if (header.nPayloadStart > nFile || header.nMacInput >= header.nPayloadStart)
        std::abort();
    if (header.nWorkFactor > 4)
        return 0;

    secret::CWipedBuffer plain;
    const age::Error error = age::Open(data, size, password, plain);
    if (plain.Size() > nFile - header.nPayloadStart)
        std::abort();
    if (error == age::Error::None)
    {
        // Locked again with a new key, the same bytes come back.
        const age::ReadyKey key = age::MakeReadyKey(password, 1);
        const std::vector<unsigned char> again = age::Lock(key, plain.Data(), plain.Size());
        secret::CWipedBuffer back;
        if (age::Open(again.data(), again.size(), password, back) != age::Error::None ||
            back.Size() != plain.Size() ||
            (plain.Size() != 0 && std::memcmp(back.Data(), plain.Data(), plain.Size()) != 0))
            std::abort();
    }
    return 0;
}
