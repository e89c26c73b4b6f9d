/*
 * Appends events to a JSON-lines file and posts the lines the collector has not acknowledged.
 * append writes a line and calls sendFrom with the stored offset; sendFrom gathers whole lines
 * into one batch, and a successful answer stores the new offset and sends what was appended
 * meanwhile. uploading_ keeps append and uploadPending from starting a second batch. A batch's
 * offset is stored only after success, so a crash between the collector's acceptance and that
 * write sends the same lines again.
 */
#include "sdk/analytics/analytics_journal.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/log.h"

namespace sdk::analytics {

namespace {

std::string utcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    // A count of 1700000000042 ms leaves 42, printed as .042, while floor drops the same 42 ms
    // from the seconds part.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03d}Z", floor<seconds>(now), ms);
}

std::uint64_t fileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// A file that does not end with a newline was torn by a crash mid-line.
bool endsTorn(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    if (in.tellg() <= 0) return false;
    in.seekg(-1, std::ios::end);
    return in.get() != '\n';
}

}  // namespace

AnalyticsJournal::AnalyticsJournal(std::string path, engine::HttpClient& http, engine::Log& log,
                                   std::string collectorUrl)
    : path_(std::move(path)), http_(http), log_(log), collectorUrl_(std::move(collectorUrl)) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    if (ec) log_.error("analytics: cannot create the folder of {0}: {1}", path_, ec.message());
}

AnalyticsJournal::~AnalyticsJournal() {
    // The pending answer captures this, so the request is cancelled before the object goes.
    if (uploading_) http_.cancel(upload_);
}

void AnalyticsJournal::append(nlohmann::json event) {
    event["time"] = utcNow();
    const bool torn = endsTorn(path_);
    std::FILE* file = std::fopen(path_.c_str(), "ab");
    if (!file) {
        log_.error("analytics: cannot open {0}; event dropped", path_);
        return;
    }
    // After a crash left {"a":1 at the end, the leading newline turns that fragment into a broken
    // line of its own, which readers skip, and the new event starts on a fresh line.
    const std::string line = (torn ? "\n" : "") + event.dump() + "\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    const bool flushed = std::fflush(file) == 0;
    std::fclose(file);
    if (!written || !flushed) {
        log_.error("analytics: writing {0} failed; event may be lost", path_);
        return;
    }
    // While a batch is on its way nothing is sent here; its successful answer finds the file
    // longer than end and sends the rest.
    if (!uploading_ && !collectorDown_) sendFrom(sentOffset());
}

void AnalyticsJournal::uploadPending() {
    if (!uploading_) sendFrom(sentOffset());
}

void AnalyticsJournal::clear() {
    // An answer arriving after the files are gone would store an offset for lines that no longer
    // exist.
    if (uploading_) http_.cancel(upload_);
    uploading_ = false;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    std::filesystem::remove(path_ + ".sent", ec);
}

std::vector<nlohmann::json> AnalyticsJournal::read(const std::string& path) {
    std::vector<nlohmann::json> events;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // no newline after it: torn by a crash
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_discarded() && event.is_object()) events.push_back(std::move(event));
    }
    return events;
}

std::uint64_t AnalyticsJournal::sentOffset() const {
    std::ifstream in(path_ + ".sent");
    std::uint64_t offset = 0;
    if (!(in >> offset)) return 0;
    // A journal cleared or replaced behind the marker's back starts over.
    return offset <= fileSize(path_) ? offset : 0;
}

void AnalyticsJournal::storeSentOffset(std::uint64_t offset) {
    const std::string tmp = path_ + ".sent.tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << offset << "\n";
        if (!out.flush()) {
            log_.error("analytics: cannot write {0}", tmp);
            return;
        }
    }
    std::error_code ec;
    // The new offset replaces the old one by renaming a finished, closed file, so an interrupted
    // write leaves the former marker in place.
    std::filesystem::rename(tmp, path_ + ".sent", ec);
    if (ec) log_.error("analytics: cannot write {0}.sent: {1}", path_, ec.message());
}

void AnalyticsJournal::sendFrom(std::uint64_t offset) {
    if (collectorUrl_.empty()) return;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;
    in.seekg(static_cast<std::streamoff>(offset));
    nlohmann::json batch = nlohmann::json::array();
    std::uint64_t end = offset;
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // a torn or unfinished last line waits
        // The extra byte is the newline getline removed. From offset 0, lines of 40 and 60 bytes
        // give 41 + 61 = 102. Broken lines count too, so they are passed over once the offset is
        // stored.
        end += line.size() + 1;
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_discarded()) batch.push_back(std::move(event));
    }
    if (end == offset) return;
    if (batch.empty()) {  // only broken lines: nothing worth sending
        storeSentOffset(end);
        return;
    }
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Post;
    request.url = collectorUrl_;
    request.body = batch.dump();
    request.contentType = "application/json";
    uploading_ = true;
    const size_t count = batch.size();
    upload_ = http_.send(std::move(request), [this, end, count](engine::HttpResponse response) {
        // Cleared first, because sendFrom below may start another batch and set it again.
        uploading_ = false;
        if (!response.ok()) {
            // Stops append from trying again with each event; nothing here resets it, and
            // uploadPending does not look at it.
            collectorDown_ = true;
            log_.warning(
                "analytics: collector {0} unreachable ({1}); {2} events kept for the "
                "next start",
                collectorUrl_, response.error, count);
            return;
        }
        storeSentOffset(end);
        log_.info("analytics: {0} events sent to {1}", count, collectorUrl_);
        // Events appended while this batch was on its way.
        if (fileSize(path_) > end) sendFrom(end);
    });
}

}  // namespace sdk::analytics
