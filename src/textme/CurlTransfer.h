#pragma once

// What the relay request and the mail server's send share over libcurl: the set-up of the
// library, the time-outs and the cancel, the attempts, and why a transfer failed. Only the
// senders of this folder include it.

#include "MailRelay.h"
#include "SendOutcome.h"

#include <QByteArray>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <set>

// The transfer layer lives for the whole process; set up once before the first transfer.
void InitCurlOnce();

// "localhost", 127.0.0.0/8 or ::1: a host on this machine.
bool IsLoopbackHost(const QByteArray& host);
// A letter, digit, "-" or ".": what a host name or IPv4 address is made of.
bool IsHostNameChar(char c);

// A multi handle with its one easy handle and the lists given to it, freed together.
struct CCurlHandles
{
    CURLM* pMulti = nullptr;
    CURL* pCurl = nullptr;
    curl_slist* pHeaders = nullptr;
    curl_slist* pRecipients = nullptr;
    CCurlHandles();
    ~CCurlHandles();
    CCurlHandles(const CCurlHandles&) = delete;
    CCurlHandles& operator=(const CCurlHandles&) = delete;
};

// The state the progress callback keeps: the cancel flag, and whether the line went quiet.
struct CTransferWatch
{
    CURL* pCurl = nullptr;
    const std::atomic<bool>* pCancel = nullptr;
    std::chrono::milliseconds stallLimit{0};
    bool bStalled = false; // ended by the send and receive time-out
    // Progress of the current attempt: the byte counts last seen and when they last moved.
    bool bTransferring = false;
    curl_off_t nLastDown = 0;
    curl_off_t nLastUp = 0;
    std::chrono::steady_clock::time_point tLastMoved;
    // The sockets of the transfer that are open, so that an ended transfer can be cut off:
    // libcurl would otherwise say goodbye to a mail server that does not answer (QUIT) and
    // wait for its reply for up to two minutes.
    std::set<curl_socket_t> openSockets;
};

// Sets the connect time-out and the progress callback that ends the transfer on a cancel or
// once nothing moved for the send and receive time-out. The watch must outlive the transfer.
bool SetTimeoutsAndCancel(CURL* pCurl, CTransferWatch& watch, const RelayTimeouts& timeouts);

// The certificates a server's must chain to: the PEM file, in place of the system's store, or
// the system's when the name is empty.
bool SetTrustedCertificates(CURL* pCurl, const QByteArray& caFile);

// Runs the transfer, and again after a failure to get connected at all (nothing was sent), up
// to the retries of the time-outs, unless cancelled. nAttempts: the connection attempts made.
CURLcode PerformWithRetries(CCurlHandles& h, CTransferWatch& watch, const RelayTimeouts& timeouts,
                            int& nAttempts);

// Why the transfer failed, as far as the transfer layer tells: cancelled, the name, the
// connection, the time-outs, the certificate, TLS, the login; anything else is Other with the
// layer's words (from errorBuffer when it holds any).
SendOutcome TransferFailure(CURL* pCurl, CURLcode code, const CTransferWatch& watch,
                            const char* pszErrorBuffer);
