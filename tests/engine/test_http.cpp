/*
 * Runs HttpClient against a loopback server, with the test thread playing the game thread. The
 * send helper queues a request whose callback copies the answer into an Outcome, and waitFor then
 * pumps dispatchCompletions until that callback has run. The Outcome is captured by reference, so
 * it has to outlive the delivery. Reference counts on a Target, pendingCount and the recorded
 * events show from outside what the client still holds and what it reported.
 */
#include "platform/HttpClient.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "LoopbackServer.h"

using namespace std::chrono_literals;
using gust::HttpClient;
using gust::HttpRequest;
using gust::HttpResponse;

namespace {

// Adds nothing to Ref: the tests only read its reference count to see whether a request still
// holds its target.
struct Target : gust::Ref {};

// The defaults differ from a real failure: a failed request reports code 0, while an outcome whose
// callback never ran still has -1.
struct Outcome {
    bool called = false;
    long code = -1;
    std::string body;
    std::string error;
    bool succeeded = false;
    HttpClient* sender = nullptr;
    std::thread::id thread;
};

// Sends one request whose callback fills `out`.
void send(HttpClient& client, const std::string& url, Outcome& out, Target* target,
          const std::string& tag = "t", HttpRequest::Type type = HttpRequest::Type::Get) {
    auto* request = new HttpRequest();
    request->setRequestType(type);
    request->setUrl(url);
    request->setTag(tag);
    request->setResponseCallback(target, [&out](HttpClient* c, HttpResponse* r) {
        // The body and error text are copied into strings here, so the test can read them after
        // the callback has returned. Setting the whole struct at once means that called never
        // turns true without the results.
        out = {true,
               r->getResponseCode(),
               std::string(r->getResponseData().begin(), r->getResponseData().end()),
               r->getErrorBuffer(),
               r->isSucceed(),
               c,
               std::this_thread::get_id()};
    });
    client.send(request);
    // Gives up only this function's own reference. An accepted request lives on in the client and
    // keeps its target until delivery.
    request->release();
}

// Plays the game thread: collects completions frame by frame until `out` arrives.
bool waitFor(HttpClient& client, const Outcome& out) {
    // Longer than the client's default 10 s timeout, so a slow failure still gets delivered, while
    // a lost completion ends the test instead of hanging it.
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!out.called && std::chrono::steady_clock::now() < deadline) {
        client.dispatchCompletions();
        std::this_thread::sleep_for(2ms);
    }
    return out.called;
}

TEST(HttpClient, AnswersArriveOnTheGameThreadWithCodeBodyAndEvents) {
    LoopbackServer server;
    struct Case {
        const char* path;
        long code;
        const char* body;
    };
    for (const Case& c : {Case{"/ok", 200, "hello"}, Case{"/missing", 404, "not here"}}) {
        SCOPED_TRACE(c.path);
        HttpClient client;
        EventRecorder rec;
        Target* target = new Target();
        Outcome out;
        // The tag says POST while the request is a GET, so the event below proves that the method
        // is taken from the request type and not from the tag.
        send(client, server.url(c.path), out, target, "POST test1");
        EXPECT_EQ(target->getReferenceCount(), 2u);  // the request holds it until delivery
        // Still one even if the server has already answered, because nothing has been dispatched
        // yet.
        EXPECT_EQ(client.pendingCount(), 1u);
        ASSERT_TRUE(waitFor(client, out));

        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(out.body, c.body);
        // Success means that an answer arrived, whatever its status, so the 404 case counts as
        // succeeded too.
        EXPECT_TRUE(out.succeeded);
        EXPECT_EQ(out.error, "");
        EXPECT_EQ(out.sender, &client);
        EXPECT_EQ(out.thread, std::this_thread::get_id());
        EXPECT_EQ(target->getReferenceCount(), 1u);
        EXPECT_EQ(client.pendingCount(), 0u);
        EXPECT_EQ(rec.dumped(), (std::vector<std::string>{
                                    R"({"ev":"http","method":"GET","url":")" + server.url(c.path) +
                                        R"(","tag":"POST test1"})",
                                    R"({"ev":"http-done","tag":"POST test1","status":)" +
                                        std::to_string(c.code) + R"(,"failed":false})",
                                }));
        target->release();
    }
}

TEST(HttpClient, PostSendsItsHeadersAndBody) {
    LoopbackServer server;
    HttpClient client;
    Outcome out;
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::Post);
    request->setUrl(server.url("/echo"));
    request->setHeaders({"X-Kite: red"});
    // The length is passed explicitly: "a=1&b=2" is 7 characters, without the terminating zero.
    request->setRequestData("a=1&b=2", 7);
    request->setResponseCallback(nullptr, [&out](HttpClient*, HttpResponse* r) {
        out.called = true;
        out.body.assign(r->getResponseData().begin(), r->getResponseData().end());
    });
    client.send(request);
    request->release();
    ASSERT_TRUE(waitFor(client, out));
    // The /echo answer holds the request as the server received it. Searching backwards from
    // position 0 can match only at the very start, so this checks the request line itself.
    EXPECT_EQ(out.body.rfind("POST /echo HTTP/1.1\r\n", 0), 0u) << out.body;
    EXPECT_NE(out.body.find("\r\nX-Kite: red\r\n"), std::string::npos);
    EXPECT_EQ(out.body.substr(out.body.size() - 7), "a=1&b=2");
}

TEST(HttpClient, NoAnswerIsAFailureWithErrorText) {
    LoopbackServer server;
    struct Case {
        const char* name;
        std::string url;
    };
    const Case cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/ok"},
        {"timeout", server.url("/silent")},
        {"not http", "file:///etc/passwd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient client;
        // Keeps the silent server case short; the other cases fail without waiting for it.
        client.setTimeout(300ms);
        EventRecorder rec;
        Outcome out;
        send(client, c.url, out, nullptr, c.name);
        ASSERT_TRUE(waitFor(client, out));
        EXPECT_FALSE(out.succeeded);
        EXPECT_EQ(out.code, 0);
        EXPECT_NE(out.error, "");
        EXPECT_EQ(out.body, "");
        // Only the last event is compared, since the event for sending the request comes before
        // it.
        EXPECT_EQ(rec.dumped().back(), R"({"ev":"http-done","tag":")" + std::string(c.name) +
                                           R"(","status":0,"failed":true})");
    }
}

TEST(HttpClient, LargeBodiesArriveWhole) {
    LoopbackServer server;
    HttpClient client;
    Outcome out;
    send(client, server.url("/big"), out, nullptr);
    ASSERT_TRUE(waitFor(client, out));
    EXPECT_EQ(out.code, 200);
    // Compared inside EXPECT_TRUE so that a mismatch does not print both large bodies.
    EXPECT_TRUE(out.body == loopback::bigBody());
}

TEST(HttpClient, ShutdownDoesNotWaitForADeadServerAndReleasesTargets) {
    LoopbackServer server;
    HttpClient client;  // default 10 s timeout
    Target* target = new Target();
    Outcome out;
    send(client, server.url("/silent"), out, target);
    std::this_thread::sleep_for(50ms);  // the request is in flight
    auto start = std::chrono::steady_clock::now();
    client.shutdown();
    // Half of the default timeout: a shutdown that waited for the silent server to time out would
    // take about 10 s and fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // Dispatching after the shutdown must not run the callback, although the request's hold on the
    // target is gone.
    client.dispatchCompletions();
    EXPECT_FALSE(out.called);
    EXPECT_EQ(target->getReferenceCount(), 1u);
    EXPECT_EQ(client.pendingCount(), 0u);

    // The client keeps nothing of this request, so the release inside the helper destroys it and
    // the target's count is back to 1 at once.
    send(client, server.url("/ok"), out, target);  // refused after shutdown
    EXPECT_EQ(target->getReferenceCount(), 1u);
    target->release();
}

}  // namespace
