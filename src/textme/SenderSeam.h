#pragma once

#include <utility>

// The seam of a sender (the relay's, the mail server's): the one the program uses is the real
// one unless a test installed another for the life of a CScopedSender.
template <class Sender>
Sender*& InstalledSender()
{
    static Sender* pInstalled = nullptr;
    return pInstalled;
}

template <class Sender>
class CScopedSender
{
public:
    explicit CScopedSender(Sender& sender)
        : m_pPrevious(std::exchange(InstalledSender<Sender>(), &sender))
    {
    }
    ~CScopedSender() { InstalledSender<Sender>() = m_pPrevious; }
    CScopedSender(const CScopedSender&) = delete;
    CScopedSender& operator=(const CScopedSender&) = delete;

private:
    Sender* m_pPrevious;
};

// The installed sender, or the real one of type Real, made at its first use.
template <class Sender, class Real>
Sender& CurrentSender()
{
    static Real real;
    Sender* pInstalled = InstalledSender<Sender>();
    return pInstalled ? *pInstalled : real;
}
