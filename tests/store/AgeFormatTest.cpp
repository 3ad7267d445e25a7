// The age envelope of a locked data file: round trips at the chunk edges, the header's and
// the payload's damage, the armor, and files the real `age` program writes and reads.
#include "store/AgeFormat.h"
#include "store/StoreLock.h"
#include "tests/store/AgeProgram.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

// A low work factor keeps the tests quick; the format is the same.
constexpr int kTestWorkFactor = 10;

// The text goes over with its length and no terminator, so an empty string makes an empty
// password, which some tests lock and open with.
secret::CGuardedBytes Password(const std::string& text)
{
    return secret::GuardedCopy(text.data(), text.size());
}

// Bytes that can be made again from the size alone. The first term by itself would repeat every
// 256 bytes, so chunks would all look alike; i / 251 shifts the pattern as it goes on. Byte 0 is
// 0, but byte 65536, where the second 64 KiB chunk starts, is 261 & 0xFF = 5, so chunks put back
// in the wrong order would show.
Bytes Pattern(size_t nSize)
{
    Bytes bytes(nSize);
    for (size_t i = 0; i < nSize; ++i)
        bytes[i] = static_cast<unsigned char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

// Each call makes a ready key of its own, so two calls with the same arguments give different
// files. Tests that damage a file must therefore take their offsets from that very file.
Bytes LockBytes(const Bytes& plain, const std::string& password = "correct horse",
                int nWorkFactor = kTestWorkFactor)
{
    const age::ReadyKey key = age::MakeReadyKey(Password(password), nWorkFactor);
    return age::Lock(key, plain.data(), plain.size());
}

struct Opened
{
    age::Error error = age::Error::None;
    Bytes plain;
};

// Hands back the error together with whatever plain bytes came out. They are copied even when
// opening failed, because the damage tests check how many chunks were kept.
Opened OpenBytes(const Bytes& file, const std::string& password = "correct horse")
{
    secret::CWipedBuffer plain;
    Opened opened;
    opened.error = age::Open(file.data(), file.size(), Password(password), plain);
    opened.plain.assign(plain.Data(), plain.Data() + plain.Size());
    return opened;
}

// Needs no password, since the header is parsed as plain text. A parse failure is recorded with
// EXPECT, as gtest's ASSERT macros cannot be used in a function that returns a value; the caller
// goes on with whatever offset the header object holds.
std::string HeaderText(const Bytes& file)
{
    age::Header header;
    EXPECT_EQ(age::ParseHeader(file.data(), file.size(), header), age::Error::None);
    return std::string(file.begin(), file.begin() + static_cast<ptrdiff_t>(header.nPayloadStart));
}

size_t PayloadStart(const Bytes& file)
{
    return HeaderText(file).size();
}

// The first part is a string, so it can carry a whole file as well as a header: the trailing byte
// case passes the complete file there and one zero byte as the rest.
Bytes Concat(const std::string& header, const Bytes& rest)
{
    Bytes file(header.begin(), header.end());
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

// The armored form: strict PEM, padded base64 in 64 columns.
std::string Armor(const Bytes& binary)
{
    const QByteArray text = QByteArray(reinterpret_cast<const char*>(binary.data()),
                                       static_cast<qsizetype>(binary.size()))
                                .toBase64();
    std::string armored = "-----BEGIN AGE ENCRYPTED FILE-----\n";
    // Each 48 bytes fill one line of 64 letters. The loop ends exactly at the text's size, so a
    // full last line is not followed by an empty one, and mid() shortens the last piece when less
    // is left.
    for (qsizetype i = 0; i < text.size(); i += 64)
        armored += text.mid(i, 64).toStdString() + "\n";
    armored += "-----END AGE ENCRYPTED FILE-----\n";
    return armored;
}

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

} // namespace

TEST(AgeFormat, Base64IsCanonicalAndUnpadded)
{
    // Each letter holds 6 bits. "AA" gives 12, of which 8 make a byte and 4 are left over; in "AB"
    // those four are 0001, so it is refused, or two texts would decode to the same byte. "AAB"
    // leaves 01 over in the same way. A lone "A" is too short for a byte, and "-" and "_" belong
    // to the URL alphabet.
    const struct
    {
        const char* text;
        bool bValid;
    } cases[] = {
        {"", true},      {"AA", true},    {"AAA", true},
        {"AAAA", true},  {"AB", false}, // bits left over that are not zero
        {"AAB", false},  {"AA==", false}, {"A", false},
        {"AA A", false}, {"AA\n", false}, {"A-_A", false},
    };
    for (const auto& c : cases)
    {
        Bytes bytes;
        EXPECT_EQ(age::DecodeBase64(c.text, std::strlen(c.text), bytes), c.bValid) << c.text;
    }
    const Bytes data = Pattern(32);
    const std::string text = age::EncodeBase64(data.data(), data.size());
    // 32 bytes are 256 bits: 42 letters hold 252 of them and a 43rd holds the last four, with no
    // "=" to fill the group.
    EXPECT_EQ(text.size(), 43u);
    Bytes back;
    ASSERT_TRUE(age::DecodeBase64(text.data(), text.size(), back));
    EXPECT_EQ(back, data);
}

TEST(AgeFormat, RoundTripsAtTheChunkEdges)
{
    constexpr size_t kChunk = age::kChunkBytes;
    // The sizes sit on both sides of a chunk's end, where a writer must decide whether the chunk
    // it holds is the last one.
    for (size_t nSize :
         {size_t{0}, size_t{1}, kChunk - 1, kChunk, kChunk + 1, 3 * kChunk, 3 * kChunk + 17})
    {
        const Bytes plain = Pattern(nSize);
        const Bytes file = LockBytes(plain);
        // Empty contents still take one sealed chunk, and an exact multiple gets no empty chunk
        // after it: 0 and kChunk bytes both give 1, kChunk + 1 gives 2, and 3 * kChunk + 17 gives
        // 4.
        const size_t nChunks = nSize == 0 ? 1 : (nSize + kChunk - 1) / kChunk;
        // The whole size is accounted for: header, one nonce, the plain bytes, and one tag for
        // each chunk. A surplus empty chunk would show here even if the file still opened.
        EXPECT_EQ(file.size(),
                  PayloadStart(file) + age::kNonceBytes + nSize + nChunks * age::kTagBytes)
            << nSize;
        const Opened opened = OpenBytes(file);
        EXPECT_EQ(opened.error, age::Error::None) << nSize;
        EXPECT_EQ(opened.plain, plain) << nSize;
    }
}

// A writer with a thread of its own seals a batch of chunks while the caller makes the next:
// whatever the pieces it is given, the file is the one a single thread writes, and a sink
// that refuses bytes stops it at once.
TEST(AgeFormat, AWriterWithItsOwnThreadWritesTheSameFile)
{
    constexpr size_t kBatch = 16 * age::kChunkBytes;
    const age::ReadyKey key = age::MakeReadyKey(Password("correct horse"), kTestWorkFactor);
    // Nothing at all, one exact batch, one byte more, two exact batches, and a long run that ends
    // in a short chunk. With size 0 the loop below never calls Write, so Finish alone must produce
    // a file that opens.
    for (size_t nSize : {size_t{0}, kBatch, kBatch + 1, 2 * kBatch, 20 * kBatch + 17})
    {
        const Bytes plain = Pattern(nSize);
        Bytes file;
        // The sink refers to the byte vector above, which is declared before the writer and so
        // outlives it. Returning true tells the writer to go on.
        age::CWriter writer(
            key,
            [&file](const unsigned char* p, size_t n)
            {
                file.insert(file.end(), p, p + n);
                return true;
            },
            true);
        // Pieces of every size from a few bytes to several batches.
        size_t nAt = 0;
        // The sizes run 7, 36, 181, 906 and so on. The remainder keeps a piece to at most 3 *
        // kBatch, and the 1 added keeps it from becoming zero, which would leave the loop without
        // progress.
        for (size_t nPiece = 7; nAt < nSize; nPiece = nPiece * 5 % (3 * kBatch) + 1)
        {
            const size_t n = std::min(nPiece, nSize - nAt);
            ASSERT_TRUE(writer.Write(plain.data() + nAt, n));
            nAt += n;
        }
        ASSERT_TRUE(writer.Finish()) << nSize;
        const size_t nChunks = nSize == 0 ? 1 : (nSize + age::kChunkBytes - 1) / age::kChunkBytes;
        EXPECT_EQ(file.size(),
                  PayloadStart(file) + age::kNonceBytes + nSize + nChunks * age::kTagBytes)
            << nSize;
        const Opened opened = OpenBytes(file);
        EXPECT_EQ(opened.error, age::Error::None) << nSize;
        EXPECT_TRUE(opened.plain == plain) << nSize;
    }

    const Bytes plain = Pattern(20 * kBatch);
    for (int nRefused : {2, 5})
    {
        int nCalls = 0;
        // The sink takes nRefused - 1 calls and turns down the next: with 2, the first call
        // returns true and the second false.
        age::CWriter writer(
            key, [&](const unsigned char*, size_t) { return ++nCalls < nRefused; }, true);
        bool bOk = true;
        // Three pieces do not quite fill a batch, so batch ends fall inside pieces. The loop stops
        // at the first Write that fails.
        for (size_t nAt = 0; bOk && nAt < plain.size(); nAt += kBatch / 3)
            bOk = writer.Write(plain.data() + nAt, std::min(kBatch / 3, plain.size() - nAt));
        // The refusal may surface in a Write or only in Finish, so either one may report it.
        // Finish is not called once a Write has failed.
        EXPECT_FALSE(bOk && writer.Finish()) << nRefused;
        // The exact count checks two things: the sink was reached that many times, and it was not
        // called again.
        EXPECT_EQ(nCalls, nRefused) << "nothing goes to the sink after it refused";
    }
}

TEST(AgeFormat, EveryFileHasANewKeySaltAndNonce)
{
    const Bytes plain = Pattern(1000);
    const age::ReadyKey key = age::MakeReadyKey(Password("pw"), kTestWorkFactor);
    const Bytes a = age::Lock(key, plain.data(), plain.size());
    const Bytes b = age::Lock(key, plain.data(), plain.size());
    const std::string header = HeaderText(a);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. The
    // next line looks for the work factor as the stanza's last argument, in decimal.
    EXPECT_EQ(header.rfind("age-encryption.org/v1\n-> scrypt ", 0), 0u) << header;
    EXPECT_NE(header.find(" 10\n"), std::string::npos) << header;
    // One ready key may serve one save only as far as the salt goes: the file key, and so
    // the wrapped body, the MAC and the payload, are new in every file.
    EXPECT_NE(HeaderText(a), HeaderText(b));
    // The file ends in 1000 sealed bytes and their tag, so its last 1000 bytes are all payload.
    // Plain bytes and ready key are the same for both files, so only what is new in each file can
    // make them differ.
    EXPECT_NE(Bytes(a.end() - 1000, a.end()), Bytes(b.end() - 1000, b.end()));
    EXPECT_NE(age::MakeReadyKey(Password("pw"), kTestWorkFactor).salt, key.salt);
}

TEST(AgeFormat, WrongPasswordIsToldApart)
{
    const Bytes file = LockBytes(Pattern(100), "right");
    EXPECT_EQ(OpenBytes(file, "wrong").error, age::Error::WrongPassword);
    // The empty password gets no special answer: against a file locked with another one it is
    // simply wrong.
    EXPECT_EQ(OpenBytes(file, "").error, age::Error::WrongPassword);
    EXPECT_EQ(OpenBytes(file, "right").error, age::Error::None);
    // An empty password locks and opens like any other.
    EXPECT_EQ(OpenBytes(LockBytes(Pattern(5), ""), "").error, age::Error::None);
}

// Each damage, the error it gives and what of the plain bytes is still handed out.
TEST(AgeFormat, DamageIsDetectedWhereverItIs)
{
    constexpr size_t kChunk = age::kChunkBytes;
    // A full chunk as it stands in the file, with its tag; the offsets below step by this size and
    // not by the plain one.
    constexpr size_t kSealed = kChunk + age::kTagBytes;
    const Bytes plain = Pattern(3 * kChunk + 100); // three full chunks and a short last one
    const Bytes file = LockBytes(plain);
    const std::string header = HeaderText(file);
    const size_t nPayload = header.size();
    const size_t nFirstChunk = nPayload + age::kNonceBytes;
    // "-" is not a letter of this base64 alphabet, so the last "--- " can only be the MAC line's
    // start; adding 4 steps over it to the first letter of the MAC.
    const size_t nMac = header.rfind("--- ") + 4;
    const size_t nStanza = header.find("-> scrypt ");
    const size_t nSalt = nStanza + std::strlen("-> scrypt ");
    // The wrapped key's text starts on the line after the stanza's arguments.
    const size_t nBody = header.find('\n', nStanza) + 1;

    // at() throws on an offset outside the file, so a miscalculated place fails the test instead
    // of writing past the end.
    auto flip = [&](size_t nAt)
    {
        Bytes damaged = file;
        damaged.at(nAt) ^= 0x01;
        return damaged;
    };
    // Another base64 letter in place of one: the text stays well formed (flipping a bit could
    // make it '@' or '`', which the header refuses as damaged).
    auto change = [&](size_t nAt)
    {
        Bytes changed = file;
        changed.at(nAt) = changed.at(nAt) == 'A' ? 'B' : 'A';
        return changed;
    };
    auto cut = [&](size_t nSize)
    { return Bytes(file.begin(), file.begin() + static_cast<ptrdiff_t>(nSize)); };
    // The kept sizes follow from the layout. The second chunk's tag ends at nFirstChunk + 2 *
    // kSealed - 1, so only the first chunk survives its damage. The last sealed chunk is 100 bytes
    // plus its tag, so 50 from the end lies within it and three chunks are kept. A cut after two
    // whole chunks keeps both, as each checks out by itself and only the missing last flag tells.
    // The MAC may be flipped freely: a malformed letter and a wrong MAC give the same error.
    const struct
    {
        const char* what;
        Bytes file;
        age::Error error;
        size_t nPlainKept; // for damaged contents: the chunks that checked out
    } cases[] = {
        {"version line", flip(3), age::Error::DamagedHeader, 0},
        {"stanza type", flip(nStanza + 4), age::Error::UnsupportedRecipient, 0},
        // A salt or a wrapped key that was changed cannot be told from a wrong password.
        {"salt", change(nSalt + 2), age::Error::WrongPassword, 0},
        {"wrapped key", change(nBody + 5), age::Error::WrongPassword, 0},
        {"MAC", flip(nMac + 10), age::Error::DamagedHeader, 0},
        {"payload nonce", flip(nPayload + 3), age::Error::DamagedPayload, 0},
        {"first chunk", flip(nFirstChunk + 10), age::Error::DamagedPayload, 0},
        {"second chunk's tag", flip(nFirstChunk + 2 * kSealed - 1), age::Error::DamagedPayload,
         kChunk},
        {"last chunk", flip(file.size() - 50), age::Error::DamagedPayload, 3 * kChunk},
        {"cut after a full chunk (no last flag)", cut(nFirstChunk + 2 * kSealed),
         age::Error::DamagedPayload, 2 * kChunk},
        {"cut inside a chunk", cut(nFirstChunk + 2 * kSealed - 7), age::Error::DamagedPayload,
         kChunk},
        {"cut just after a chunk", cut(nFirstChunk + kSealed + 3), age::Error::DamagedPayload,
         kChunk},
        {"cut inside the nonce", cut(nPayload + 5), age::Error::DamagedPayload, 0},
        {"cut after the nonce", cut(nFirstChunk), age::Error::DamagedPayload, 0},
        {"cut in the header", cut(nMac + 5), age::Error::DamagedHeader, 0},
        {"a byte after the last chunk", Concat(std::string(file.begin(), file.end()), {0}),
         age::Error::DamagedPayload, 3 * kChunk},
    };
    for (const auto& c : cases)
    {
        const Opened opened = OpenBytes(c.file);
        EXPECT_EQ(opened.error, c.error) << c.what;
        // This has to stop the test on a mismatch: the comparison below reads as many bytes of the
        // original as were opened, and would run past its end if there were more.
        ASSERT_EQ(opened.plain.size(), c.nPlainKept) << c.what;
        EXPECT_TRUE(std::equal(opened.plain.begin(), opened.plain.end(), plain.begin())) << c.what;
    }
}

// Headers refused before any password is asked, whatever follows them.
TEST(AgeFormat, HeadersThatAreRefusedUnopened)
{
    // Well formed text of a chosen length with no real key behind it. That is enough here: parsing
    // gets no password, so it cannot check the MAC, and the first case is accepted with a made-up
    // one.
    auto base64 = [](size_t nSize)
    {
        const Bytes bytes = Pattern(nSize);
        return age::EncodeBase64(bytes.data(), bytes.size());
    };
    const std::string salt = base64(16);
    const std::string body = base64(32);
    const std::string mac = "--- " + base64(32) + "\n";
    // The work factor is passed as text so that numbers no integer could carry, such as "018" or
    // one of 21 digits, can be written too.
    auto scrypt = [&](const std::string& n)
    { return "-> scrypt " + salt + " " + n + "\n" + body + "\n"; };
    // 22 is the highest work factor accepted and 23 the first refused. The one of many digits is
    // beyond 64 bits and must count as too high, not wrap round to a small number. In age a scrypt
    // stanza must stand alone, so a second stanza of either type makes the file unsupported. A
    // body line of 64 columns promises another body line, but the MAC line follows. The padded MAC
    // has 42 letters and "=", the 43 columns of a good one, so its length does not give it away.
    const struct
    {
        const char* what;
        std::string header;
        age::Error error;
    } cases[] = {
        {"work factor 22", "age-encryption.org/v1\n" + scrypt("22") + mac, age::Error::None},
        {"work factor 23", "age-encryption.org/v1\n" + scrypt("23") + mac,
         age::Error::WorkFactorTooHigh},
        {"work factor of many digits",
         "age-encryption.org/v1\n" + scrypt("180000000000000000000") + mac,
         age::Error::WorkFactorTooHigh},
        {"leading zero", "age-encryption.org/v1\n" + scrypt("018") + mac,
         age::Error::DamagedHeader},
        {"two scrypt stanzas", "age-encryption.org/v1\n" + scrypt("10") + scrypt("10") + mac,
         age::Error::UnsupportedRecipient},
        {"scrypt beside a key",
         "age-encryption.org/v1\n" + scrypt("10") + "-> X25519 " + body + "\n" + body + "\n" + mac,
         age::Error::UnsupportedRecipient},
        {"a key alone", "age-encryption.org/v1\n-> X25519 " + body + "\n" + body + "\n" + mac,
         age::Error::UnsupportedRecipient},
        {"another version", "age-encryption.org/v2\n" + scrypt("10") + mac,
         age::Error::UnknownVersion},
        {"four arguments",
         "age-encryption.org/v1\n-> scrypt " + salt + " 10 x\n" + body + "\n" + mac,
         age::Error::DamagedHeader},
        {"short salt", "age-encryption.org/v1\n-> scrypt AAAA 10\n" + body + "\n" + mac,
         age::Error::DamagedHeader},
        {"body of 33 bytes",
         "age-encryption.org/v1\n-> scrypt " + salt + " 10\n" + body + "AA\n" + mac,
         age::Error::DamagedHeader},
        {"body line of 64 columns never ended",
         "age-encryption.org/v1\n-> scrypt " + salt + " 10\n" + std::string(64, 'A') + "\n" + mac,
         age::Error::DamagedHeader},
        {"empty argument",
         "age-encryption.org/v1\n-> scrypt  " + salt + " 10\n" + body + "\n" + mac,
         age::Error::DamagedHeader},
        {"no stanza", "age-encryption.org/v1\n" + mac, age::Error::DamagedHeader},
        {"padded MAC", "age-encryption.org/v1\n" + scrypt("10") + "--- " + base64(31) + "=\n",
         age::Error::DamagedHeader},
        {"CR in the version line", "age-encryption.org/v1\r\n" + scrypt("10") + mac,
         age::Error::DamagedHeader},
    };
    for (const auto& c : cases)
    {
        age::Header header;
        // The file ends with its header, so each answer comes from the header alone, with no
        // payload present.
        const Bytes file = ToBytes(c.header);
        EXPECT_EQ(age::ParseHeader(file.data(), file.size(), header), c.error) << c.what;
    }
}

TEST(AgeFormat, ArmoredFilesOpenAndStrayTextIsRefused)
{
    // More than one 64 KiB chunk, so the armored text covers a payload of two.
    const Bytes plain = Pattern(70000);
    const Bytes binary = LockBytes(plain);
    const std::string armored = Armor(binary);
    EXPECT_EQ(age::DetectEnvelope(ToBytes(armored).data(), armored.size()), age::Envelope::Armored);
    EXPECT_EQ(age::DetectEnvelope(binary.data(), binary.size()), age::Envelope::Binary);

    std::string crlf;
    // Every line end becomes CR LF, as in a file that went through a Windows editor. The armor
    // takes this, although a CR in the binary header's version line is refused.
    for (char c : armored)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Blank space is allowed around the armor, while any other text outside it is refused further
    // down.
    for (const std::string& text : {armored, "\n  " + armored + "\n\n", crlf})
    {
        const Opened opened = OpenBytes(ToBytes(text));
        EXPECT_EQ(opened.error, age::Error::None);
        EXPECT_EQ(opened.plain, plain);
    }
    std::string shortLine = armored;
    // The BEGIN line ends at offset 34, so a search from 40 finds the end of the first data line,
    // at 99, and the letter at 98 goes.
    shortLine.erase(shortLine.find('\n', 40) - 1, 1); // the first data line loses a column
    std::string padding = armored;
    // The "=" goes in before the line end that precedes the END line, so it lengthens the last
    // data line's padding and not the END line.
    padding.insert(padding.find("-----END") - 1, "=");
    // Faults of the armor, a missing END line among them, are reported as a damaged header, even
    // where the text they touch carries payload.
    for (const std::string& text : {armored + "x", "x" + armored, shortLine, padding,
                                    armored.substr(0, armored.find("-----END"))})
        EXPECT_EQ(OpenBytes(ToBytes(text)).error, age::Error::DamagedHeader);
}

// Files this program locks open with `age -d`, and files `age -p` locks (binary and armored)
// open here.
TEST(AgeFormat, TheRealAgeProgramReadsAndWritesTheSameFiles)
{
    if (!HaveAgeProgram())
        GTEST_SKIP() << "the age program is not installed (scripts/setup installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Spaces and an ampersand need no quoting: the password is typed at a terminal, and age is
    // started without a shell.
    const std::string password = "tr0ub4dor & 3";
    const Bytes plain = Pattern(2 * age::kChunkBytes + 5);
    const QString plainPath = dir.filePath("plain.dat");
    // This file is used twice: as the contents that must come back from age, and further down as
    // the input age locks.
    ASSERT_TRUE(WriteFile(plainPath, plain));

    const QString ours = dir.filePath("ours.age");
    ASSERT_TRUE(WriteFile(ours, LockBytes(plain, password)));
    const QString opened = dir.filePath("opened.dat");
    ASSERT_EQ(RunAge({"-d", "-o", opened.toStdString(), ours.toStdString()}, password), 0);
    EXPECT_EQ(ReadFile(opened), plain);

    for (bool bArmor : {false, true})
    {
        const QString theirs = dir.filePath(bArmor ? "theirs.txt" : "theirs.age");
        std::vector<std::string> args = {"-p", "-o", theirs.toStdString()};
        // Options go before the input file's name, which is added last.
        if (bArmor)
            args.insert(args.begin(), "-a");
        args.push_back(plainPath.toStdString());
        ASSERT_EQ(RunAge(args, password), 0);
        const Bytes file = ReadFile(theirs);
        EXPECT_EQ(age::DetectEnvelope(file.data(), file.size()),
                  bArmor ? age::Envelope::Armored : age::Envelope::Binary);
        // The work factor here is the one age chose and wrote in the header, not the low one of
        // these tests, so this opening takes longer.
        const Opened back = OpenBytes(file, password);
        EXPECT_EQ(back.error, age::Error::None) << bArmor;
        EXPECT_EQ(back.plain, plain) << bArmor;
        EXPECT_EQ(OpenBytes(file, password + "x").error, age::Error::WrongPassword);
    }
}

// The key a save locks with is made ahead on a worker, a new one after each save; the
// process makes no core dump while a lock lives.
TEST(StoreLock, EverySaveTakesANewReadyKeyMadeAhead)
{
    // The later checks mean something only if the process may dump core at the start, so the test
    // stops here when it may not.
    ASSERT_EQ(::prctl(PR_GET_DUMPABLE), 1);
    {
        // The inner block ends the lock's life before the last check, which is about what happens
        // afterwards.
        CStoreLock lock(Password("pw"), kTestWorkFactor);
        EXPECT_EQ(::prctl(PR_GET_DUMPABLE), 0);
        const Bytes plain = Pattern(5000);
        // The salts are kept for the comparison after the loop: a repeated one would mean the same
        // ready key was handed out for two saves.
        std::vector<std::array<unsigned char, age::kSaltBytes>> salts;
        for (int i = 0; i < 3; ++i)
        {
            const age::ReadyKey key = lock.TakeReadyKey();
            EXPECT_EQ(key.nWorkFactor, kTestWorkFactor);
            salts.push_back(key.salt);
            const Opened opened = OpenBytes(age::Lock(key, plain.data(), plain.size()), "pw");
            EXPECT_EQ(opened.error, age::Error::None);
            EXPECT_EQ(opened.plain, plain);
        }
        EXPECT_NE(salts[0], salts[1]);
        EXPECT_NE(salts[1], salts[2]);
        // The comparison is exact: a change of case or one space at the end makes it another
        // password.
        EXPECT_TRUE(lock.IsPassword(Password("pw")));
        EXPECT_FALSE(lock.IsPassword(Password("pW")));
        EXPECT_FALSE(lock.IsPassword(Password("pw ")));
        const secret::CGuardedBytes copy = lock.CopyPassword();
        EXPECT_TRUE(lock.IsPassword(copy));
    }
    // The worker may still be making the next key: dumps come back once it has ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Asks every 5 milliseconds for at most 30 seconds, so a worker that never ends cannot hang
    // the test; the check after the loop then fails.
    while (::prctl(PR_GET_DUMPABLE) != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE), 1);
}
