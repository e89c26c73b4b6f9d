// analytics_journal — the analytics stand-ins' durable event file and its collector upload.
//
// Owns: one append-only JSON-lines file under <data-dir>/analytics/, the byte offset of what
// the collector has acknowledged (<file>.sent beside it) and the batch POST of the lines after
// that offset. Each event is one line, written and flushed at once, so a crash loses at most
// the line being written; a torn last line is skipped when the file is read and closed off
// with a newline before the next append, so it never spoils the line after it.
// Depends on: the engine's HTTP interface; nlohmann::json.
//
// Main thread only. Uploads never block: the POST runs inside the engine's HTTP client and
// its answer arrives on a later frame. A batch that fails stays in the file and goes with the
// next start's first upload.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/http.h"

namespace engine {
class HttpClient;
class Log;
}  // namespace engine

namespace sdk::analytics {

class AnalyticsJournal {
public:
    // `path` is the .jsonl file; `collectorUrl` empty keeps every event local.
    AnalyticsJournal(std::string path, engine::HttpClient& http, engine::Log& log,
                     std::string collectorUrl);
    ~AnalyticsJournal();
    AnalyticsJournal(const AnalyticsJournal&) = delete;
    AnalyticsJournal& operator=(const AnalyticsJournal&) = delete;

    // Stamps `event` with "time" (UTC, ISO 8601 with milliseconds), appends and flushes it,
    // then sends the unsent lines if no batch is on its way.
    void append(nlohmann::json event);
    // Sends what the collector has not acknowledged; done once at start.
    void uploadPending();
    // Empties the file and the acknowledged offset (the service's data reset).
    void clear();

    // Every whole line of `path` that parses; torn or broken lines are skipped.
    static std::vector<nlohmann::json> read(const std::string& path);

    const std::string& path() const { return path_; }
    bool uploading() const { return uploading_; }

private:
    std::uint64_t sentOffset() const;
    void storeSentOffset(std::uint64_t offset);
    void sendFrom(std::uint64_t offset);

    std::string path_;                          // the .jsonl file
    engine::HttpClient& http_;                  // the engine's client
    engine::Log& log_;                          // drops and upload failures
    std::string collectorUrl_;                  // --analytics-url; empty: no uploads
    bool collectorDown_ = false;                // a batch failed: wait for the next start
    bool uploading_ = false;                    // a batch is on its way
    engine::HttpClient::RequestId upload_ = 0;  // that batch's request
};

}  // namespace sdk::analytics
