#pragma once

// A tiny HTTP/1.1 server on the loopback address for the news feed tests. It
// serves canned replies by path, records every request it sees, and can
// misbehave on purpose: never answer, or answer half a body and then hang.

#include <juce_core/juce_core.h>

#include <sys/socket.h>

#include <map>
#include <vector>

namespace newsfeedtest
{

struct Reply
{
    enum class Behaviour
    {
        answer, // status, headers and the whole body, then close
        silent, // accept, read the request, never answer
        stallInsideBody, // headers and the first half of the body, then hang
        trickle, // the body a byte every 5 ms: fast enough never to look stalled
    };

    int status = 200;
    juce::String body;
    juce::StringPairArray extraHeaders; // e.g. Location for a redirect
    bool sendContentLength = true; // without it the body ends when the connection closes
    Behaviour behaviour = Behaviour::answer;
};

struct Request
{
    juce::String requestLine;
    juce::StringArray headerLines; // in the order they arrived
};

class Server : private juce::Thread
{
public:
    Server() : juce::Thread ("Newsfeed test server")
    {
        if (listener.createListener (0, "127.0.0.1"))
            startThread();
    }

    ~Server() override
    {
        stopThread (5000);
        listener.close();
    }

    bool isListening() const { return listener.isConnected() && isThreadRunning(); }
    juce::String address() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()); }

    void setReply (const juce::String& path, const Reply& reply)
    {
        const juce::ScopedLock sl (lock);
        replies[path] = reply;
    }

    std::vector<Request> requests() const
    {
        const juce::ScopedLock sl (lock);
        return received;
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            if (listener.waitUntilReady (true, 50) <= 0)
                continue;

            if (std::unique_ptr<juce::StreamingSocket> connection { listener.waitForNextConnection() })
                serve (*connection);
        }
    }

    void serve (juce::StreamingSocket& connection)
    {
        juce::MemoryBlock head;
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;

        while (head.toString().indexOf ("\r\n\r\n") < 0)
        {
            if (threadShouldExit() || juce::Time::getMillisecondCounter() > deadline)
                return;

            if (connection.waitUntilReady (true, 50) <= 0)
                continue;

            char buffer[1024];
            const auto got = connection.read (buffer, sizeof (buffer), false);

            if (got <= 0)
                return;

            head.append (buffer, static_cast<size_t> (got));
        }

        auto lines = juce::StringArray::fromLines (head.toString().upToFirstOccurrenceOf ("\r\n\r\n", false, false));
        Request request;
        request.requestLine = lines[0];
        lines.remove (0);
        request.headerLines = lines;

        const auto path = request.requestLine.fromFirstOccurrenceOf (" ", false, false)
                              .upToFirstOccurrenceOf (" ", false, false)
                              .upToFirstOccurrenceOf ("?", false, false);
        Reply reply;
        reply.status = 404;
        reply.body = "not found";

        {
            const juce::ScopedLock sl (lock);
            received.push_back (request);

            if (const auto found = replies.find (path); found != replies.end())
                reply = found->second;
        }

        if (reply.behaviour == Reply::Behaviour::silent)
        {
            holdUntilClosed (connection);
            return;
        }

        const auto body = reply.body.toStdString();
        juce::String header;
        header << "HTTP/1.1 " << reply.status << " Test\r\n";

        for (const auto& key : reply.extraHeaders.getAllKeys())
            header << key << ": " << reply.extraHeaders[key] << "\r\n";

        if (reply.sendContentLength)
            header << "Content-Length: " << static_cast<juce::int64> (body.size()) << "\r\n";

        header << "Content-Type: application/json\r\nConnection: close\r\n\r\n";

        if (! sendAll (connection, header.toStdString()))
            return;

        if (reply.behaviour == Reply::Behaviour::stallInsideBody)
        {
            if (sendAll (connection, body.substr (0, body.size() / 2)))
                holdUntilClosed (connection);

            return;
        }

        if (reply.behaviour == Reply::Behaviour::trickle)
        {
            for (size_t i = 0; i < body.size() && ! threadShouldExit(); ++i)
            {
                if (! sendAll (connection, body.substr (i, 1)))
                    return;
                juce::Thread::sleep (5);
            }
            return;
        }

        sendAll (connection, body);
    }

    // Waits until the client goes away or the server stops.
    void holdUntilClosed (juce::StreamingSocket& connection)
    {
        while (! threadShouldExit())
        {
            if (connection.waitUntilReady (true, 50) > 0)
            {
                char buffer[256];

                if (connection.read (buffer, sizeof (buffer), false) <= 0)
                    return;
            }
        }
    }

    // JUCE's socket write raises SIGPIPE when the client has gone.
    static bool sendAll (juce::StreamingSocket& connection, const std::string& data)
    {
        size_t sent = 0;

        while (sent < data.size())
        {
            const auto n = ::send (connection.getRawSocketHandle(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);

            if (n <= 0)
                return false;

            sent += static_cast<size_t> (n);
        }

        return true;
    }

    juce::StreamingSocket listener;
    juce::CriticalSection lock;
    std::map<juce::String, Reply> replies;
    std::vector<Request> received;
};

} // namespace newsfeedtest
