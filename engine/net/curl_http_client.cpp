/*
 * Runs HTTP requests on one worker thread and hands the answers back to the main thread. send()
 * queues a request under the mutex and wakes the worker, whose loop starts it, drives it through
 * libcurl and posts the result through MainThreadPost. Both sides share a small Pending object
 * holding the completion, which only the main thread reads or empties; that is how cancelling and
 * shutdown stop a late answer without locking. Queues and the stop flag are the state guarded by
 * the mutex, while running transfers belong to the worker alone.
 */
#include "engine/net/curl_http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/curl_library.h"

namespace engine {

namespace {

// Main-thread side of one request: the completion, until it has run or was cancelled.
struct Pending {
    HttpClient::Completion done;  // empty once run or cancelled; main thread only
};

// Worker side of one request.
struct Transfer {
    CURL* easy = nullptr;                  // the libcurl request
    curl_slist* headers = nullptr;         // request headers, freed with the transfer
    std::shared_ptr<Pending> pending;      // handed back with the answer
    std::string body;                      // response body received so far
    std::size_t bound = 0;                 // largest body accepted
    bool overBound = false;                // the body ran over `bound`
    char errorText[CURL_ERROR_SIZE] = {};  // libcurl's detailed reason
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    // The bound itself is still accepted: with a bound of 1000 and 900 bytes held, a chunk of 100
    // is stored, while one of 200 sets the flag. Returning fewer bytes than were offered makes
    // libcurl end the transfer.
    if (t.body.size() + n > t.bound) {
        t.overBound = true;
        return 0;  // aborts the transfer with a write error
    }
    t.body.append(data, n);
    return n;
}

long millis(double seconds) {
    // At least 1, because libcurl reads 0 as its default or as no limit: 2.5 s gives 2500, but
    // 0.0004 s would be cut to 0.
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

}  // namespace

struct CurlHttpClient::Worker {
    struct Start {
        RequestId id;
        HttpRequest request;
        std::shared_ptr<Pending> pending;
    };

    // Without libcurl (`unavailable` says why) no thread starts and every request fails.
    Worker(MainThreadPost toMainThread, CurlHttpConfig settings)
        : post(std::move(toMainThread)), config(std::move(settings)) {
        if (!curl.open(CurlLibrary::kSoname, unavailable)) return;
        curl.global_init(CURL_GLOBAL_DEFAULT);
        multi = curl.multi_init();
        // Started in the constructor body, when the mutex and queues declared after `thread`
        // already exist for run() to use.
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        if (!curl.isOpen()) return;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Cuts short a multi_poll that could otherwise wait up to a second. The join has to come
        // before multi_cleanup, as run() still removes its transfers from the multi handle on the
        // way out.
        curl.multi_wakeup(multi);
        thread.join();
        curl.multi_cleanup(multi);
        curl.global_cleanup();
    }

    void run();
    void begin(Start& start);
    void finish(CURL* easy, CURLcode code);
    void drop(Transfer& t);

    // Fixed at construction.
    MainThreadPost post;      // answers to the main thread
    CurlHttpConfig config;    // limits, trust, user agent
    CurlLibrary curl;         // the calls into libcurl
    std::string unavailable;  // why libcurl could not be opened, if it could not
    CURLM* multi = nullptr;   // shared connection cache; worker only after construction
    std::thread thread;       // runs run()

    // Main thread only.
    std::unordered_map<RequestId, std::shared_ptr<Pending>> pending;  // not yet answered
    RequestId nextId = 1;

    // Shared, under `mutex`.
    std::mutex mutex;
    std::vector<Start> toStart;       // sent, not yet begun
    std::vector<RequestId> toCancel;  // cancelled on the main thread
    bool stopping = false;            // the client is going

    // Worker only.
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> transfers;  // running
};

void CurlHttpClient::Worker::run() {
    for (;;) {
        std::vector<Start> starts;
        std::vector<RequestId> cancels;
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            // Swapping empties the queues in one short step, so the main thread does not wait on
            // the lock while libcurl works.
            starts.swap(toStart);
            cancels.swap(toCancel);
        }
        // Starts go before cancels: a request sent and cancelled within one pass is begun and then
        // dropped. The other way round, the cancel would find nothing and the transfer would run
        // on.
        for (Start& s : starts)
            begin(s);
        for (RequestId id : cancels) {
            if (auto it = transfers.find(id); it != transfers.end()) {
                drop(*it->second);
                transfers.erase(it);
            }
        }
        int running = 0;
        curl.multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl.multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
        // Returns early on socket activity or a wakeup. A wakeup that arrives before the wait
        // begins is remembered, so a request queued just after the swap is not held up.
        curl.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Requests still in toStart are never begun when the loop stops.
    for (auto& [id, t] : transfers)
        drop(*t);
    transfers.clear();
}

void CurlHttpClient::Worker::begin(Start& s) {
    // Held on the heap because libcurl keeps pointers to the transfer and its errorText; moving
    // the unique_ptr into the map leaves those addresses unchanged.
    auto t = std::make_unique<Transfer>();
    t->pending = std::move(s.pending);
    const HttpLimits& lim = config.limits;
    t->bound = s.request.bodyKind == HttpBodyKind::Text ? lim.maxTextBytes : lim.maxBinaryBytes;
    CURL* e = curl.easy_init();
    t->easy = e;
    // The handle carries the id, not a pointer, and finish() turns it back into a map entry.
    curl.easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<uintptr_t>(s.id)));
    curl.easy_setopt(e, CURLOPT_URL, s.request.url.c_str());
    // Keeps libcurl from using signals for time-outs, which do not mix with threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(lim.connectTimeoutSeconds));
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(lim.totalTimeoutSeconds));
    // Lets libcurl refuse a response whose announced length is already too large; collectBody
    // counts the bytes that arrive, which also covers responses that announce no length.
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->bound));
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!config.caFile.empty()) curl.easy_setopt(e, CURLOPT_CAINFO, config.caFile.c_str());
    curl.easy_setopt(e, CURLOPT_USERAGENT, config.userAgent.c_str());
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, collectBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (s.request.method == HttpMethod::Post) {
        curl.easy_setopt(e, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which otherwise measures the body as a C
        // string and stops at a zero byte. The copy is needed because the request is gone before
        // the transfer ends.
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(s.request.body.size()));
        curl.easy_setopt(e, CURLOPT_COPYPOSTFIELDS, s.request.body.data());
        if (!s.request.contentType.empty()) {
            const std::string h = "Content-Type: " + s.request.contentType;
            t->headers = curl.slist_append(t->headers, h.c_str());
        }
        t->headers = curl.slist_append(t->headers, "Expect:");  // no 100-continue round trip
        // libcurl does not copy this list, so it stays in the transfer until drop() frees it.
        curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    }
    curl.multi_add_handle(multi, e);
    transfers[s.id] = std::move(t);
}

void CurlHttpClient::Worker::finish(CURL* easy, CURLcode code) {
    void* priv = nullptr;
    curl.easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
    const auto id = static_cast<RequestId>(reinterpret_cast<uintptr_t>(priv));
    auto it = transfers.find(id);
    if (it == transfers.end()) return;
    Transfer& t = *it->second;
    HttpResponse r;
    long status = 0;
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    // Tested first, because the abort from collectBody would otherwise be reported as a plain
    // write error.
    if (t.overBound || code == CURLE_FILESIZE_EXCEEDED) {
        r.outcome = HttpOutcome::ConnectionError;
        r.error = fmt::format("response body exceeds the bound of {} bytes", t.bound);
    } else if (code != CURLE_OK) {
        r.outcome = HttpOutcome::ConnectionError;
        r.error = t.errorText[0] ? fmt::format("{}: {}", curl.easy_strerror(code), t.errorText)
                                 : std::string(curl.easy_strerror(code));
    } else if (status >= 400) {
        r.outcome = HttpOutcome::ProtocolError;
        r.error = fmt::format("HTTP {}", status);
    } else {
        r.outcome = HttpOutcome::Success;
    }
    // An error page keeps its body, so a 404 arrives as ProtocolError, "HTTP 404" and the text. A
    // body cut off at the bound is left out.
    if (!t.overBound) r.body = std::move(t.body);
    post([pending = t.pending, r = std::move(r)]() mutable {
        if (!pending->done) return;  // cancelled after the answer was on its way
        // Emptied before the call, so it cannot run twice, and moved to a local so that the
        // callable outlives anything it does to the client, such as sending again.
        HttpClient::Completion done = std::exchange(pending->done, nullptr);
        done(std::move(r));
    });
    drop(t);
    transfers.erase(it);
}

void CurlHttpClient::Worker::drop(Transfer& t) {
    // libcurl wants the handle out of the multi before it is cleaned up, and the headers kept
    // until then. The map entry is left for the caller to erase.
    curl.multi_remove_handle(multi, t.easy);
    curl.easy_cleanup(t.easy);
    curl.slist_free_all(t.headers);
    t.easy = nullptr;
    t.headers = nullptr;
}

CurlHttpClient::CurlHttpClient(MainThreadPost post, CurlHttpConfig config)
    : HttpClient(config.limits), post_(std::move(post)), config_(std::move(config)) {}

CurlHttpClient::~CurlHttpClient() {
    if (!worker_) return;
    // Answers may already wait in the main-thread queue, where they share these objects; emptying
    // the completions turns them into no-ops after the client is gone.
    for (auto& [id, pending] : worker_->pending)
        pending->done = nullptr;
    worker_.reset();
}

HttpClient::RequestId CurlHttpClient::send(HttpRequest request, Completion done) {
    // The worker, libcurl and its TLS library start with the first request: a run that
    // fetches nothing (a headless autoplay) spends neither the thread nor their memory.
    if (!worker_) worker_ = std::make_unique<Worker>(post_, config_);
    Worker& w = *worker_;
    // Answered requests leave their entries behind with an empty completion; each send sweeps them
    // out so the map does not keep growing.
    std::erase_if(w.pending, [](const auto& entry) { return !entry.second->done; });
    const RequestId id = w.nextId++;
    auto pending = std::make_shared<Pending>(Pending{std::move(done)});
    w.pending[id] = pending;
    // The worker is kept even when libcurl did not open, so later requests fail with the same
    // reason and no second attempt to open it.
    if (!w.curl.isOpen()) {
        HttpResponse r;
        r.outcome = HttpOutcome::ConnectionError;
        r.error = w.unavailable;
        post_([pending, r = std::move(r)]() mutable {
            if (!pending->done) return;  // cancelled meanwhile
            std::exchange(pending->done, nullptr)(std::move(r));
        });
        return id;
    }
    {
        std::lock_guard lock(w.mutex);
        w.toStart.push_back({id, std::move(request), std::move(pending)});
    }
    w.curl.multi_wakeup(w.multi);
    return id;
}

void CurlHttpClient::cancel(RequestId id) {
    if (!worker_) return;
    Worker& w = *worker_;
    auto it = w.pending.find(id);
    if (it == w.pending.end()) return;
    // Emptying the completion here is what holds the answer back, even one already posted; the
    // queue entry below only stops the transfer itself.
    it->second->done = nullptr;
    w.pending.erase(it);
    {
        std::lock_guard lock(w.mutex);
        w.toCancel.push_back(id);
    }
    if (w.curl.isOpen()) w.curl.multi_wakeup(w.multi);
}

void installCurlHttp(Engine& engine, CurlHttpConfig config) {
    engine.setHttpClient(std::make_unique<CurlHttpClient>(
        [&engine](std::function<void()> work) { engine.post(std::move(work)); },
        std::move(config)));
}

}  // namespace engine
