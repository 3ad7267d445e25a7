#pragma once

// The data file's writer: the layout written through a window that a sink takes in turn.

#include "DataFormat.h"
#include "ItemStore.h"
#include "Scrambler.h"
#include "Secret.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace datafile
{
// The tagged 16-bit form: 3 tag bytes, then the shortest length prefix, then the units.
inline qint64 StringBytes(const QString& text)
{
    const quint64 n = static_cast<quint64>(text.size());
    const qint64 prefix = n < 0xFF ? 1 : n <= 0xFFFD ? 3 : n <= 0xFFFFFFFEull ? 7 : 15;
    return 3 + prefix + 2 * static_cast<qint64>(n);
}

// The size of the file Serialize writes for store.
qint64 SerializedBytes(const ItemStore& store);

// Writes through a fixed window that is handed to a sink whenever it fills, so a save never
// builds the whole file in memory. The sink returns false to stop (a write error).
class Writer
{
public:
    using Sink = std::function<bool(const char*, qint64)>;

    static constexpr qint64 kWindowBytes = 1 << 20;

    // nWindowBytes: how much is gathered before the sink is called; a small output needs no
    // more than its own size.
    explicit Writer(Sink sink, qint64 nWindowBytes = kWindowBytes)
        : m_window(static_cast<size_t>(std::clamp<qint64>(nWindowBytes, 64, kWindowBytes))),
          m_sink(std::move(sink))
    {
        m_p = m_window.data();
    }

    // What was written passed through the window in the clear: it is wiped as it goes.
    ~Writer() { secret::Wipe(m_window.data(), m_window.size()); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Hands what is left to the sink; false when the sink failed at any point.
    bool Finish()
    {
        Flush();
        return m_bOk;
    }

    void U32(quint32 v) { Le(v, 4); }
    void I32(qint32 v) { Le(static_cast<quint32>(v), 4); }
    void Time(Timestamp t)
    {
        Le(kTimeMarker, 4);
        Le(static_cast<quint64>(t), 8);
    }

    // Bytes already in the file's form, after what was written so far.
    void Raw(const std::vector<char>& bytes)
    {
        Flush();
        Emit(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // Always the tagged 16-bit form with the shortest length prefix.
    void String(const QString& text, bool bScrambled)
    {
        const qint64 bytes = StringBytes(text);
        if (bytes > static_cast<qint64>(m_window.size()))
        {
            // Larger than the window: write it through a buffer of its own.
            Flush();
            std::vector<char> own(static_cast<size_t>(bytes));
            char* saved = m_p;
            m_p = own.data();
            WriteString(text, bScrambled);
            m_p = saved;
            Emit(own.data(), bytes);
            secret::Wipe(own.data(), own.size());
            return;
        }
        Room(bytes);
        WriteString(text, bScrambled);
    }

    // A scrambled text whose scramble may wait for others, to be run side by side with them
    // (each is a chain through its own units). The text must stay as it is until the writer
    // hands its window on: the texts of a store that is being saved.
    void ScrambledLater(const QString& text)
    {
        const qint64 bytes = StringBytes(text);
        if (bytes > static_cast<qint64>(m_window.size()))
        {
            String(text, true);
            return;
        }
        Room(bytes);
        const qsizetype n = text.size();
        WritePrefix(static_cast<quint64>(n));
        m_pending.push_back({reinterpret_cast<const char16_t*>(text.utf16()), n, m_p});
        m_p += 2 * n;
        if (m_pending.size() >= kPendingJobs)
            RunPending();
    }

private:
    static constexpr size_t kPendingJobs = 64;

    void Room(qint64 n)
    {
        if (m_window.data() + m_window.size() - m_p < n)
            Flush();
    }

    void RunPending()
    {
        ScrambleManyToBytes(m_pending.data(), static_cast<qsizetype>(m_pending.size()));
        m_pending.clear();
    }

    void Flush()
    {
        RunPending();
        Emit(m_window.data(), m_p - m_window.data());
        m_p = m_window.data();
    }

    void Emit(const char* p, qint64 n)
    {
        if (n > 0 && m_bOk)
            m_bOk = m_sink(p, n);
    }

    void WriteString(const QString& text, bool bScrambled)
    {
        const quint64 n = static_cast<quint64>(text.size());
        WritePrefix(n);
        const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype count = static_cast<qsizetype>(n);
        if (bScrambled)
        {
            ScrambleToBytes(units, count, m_p);
        }
        else if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        {
            std::memcpy(m_p, units, static_cast<size_t>(count) * 2);
        }
        else
        {
            for (qsizetype i = 0; i < count; ++i)
            {
                m_p[2 * i] = static_cast<char>(units[i] & 0xFF);
                m_p[2 * i + 1] = static_cast<char>(units[i] >> 8);
            }
        }
        m_p += 2 * count;
    }

    // The tag and the shortest length prefix for n units.
    void WritePrefix(quint64 n)
    {
        *m_p++ = '\xFF';
        Put(0xFFFE, 2);
        if (n < 0xFF)
        {
            Put(n, 1);
        }
        else
        {
            *m_p++ = '\xFF';
            if (n <= 0xFFFD)
            {
                Put(n, 2);
            }
            else
            {
                Put(0xFFFF, 2);
                if (n <= 0xFFFFFFFEull)
                {
                    Put(n, 4);
                }
                else
                {
                    Put(0xFFFFFFFF, 4);
                    Put(n, 8);
                }
            }
        }
    }

    void Le(quint64 v, int bytes)
    {
        Room(bytes);
        Put(v, bytes);
    }

    void Put(quint64 v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            *m_p++ = static_cast<char>((v >> (8 * i)) & 0xFF);
    }

    std::vector<char> m_window;
    char* m_p;
    std::vector<ScrambleJob> m_pending; // scrambles not yet run, into the window
    Sink m_sink;
    bool m_bOk = true;
};
} // namespace datafile
