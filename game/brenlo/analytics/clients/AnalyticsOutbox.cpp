/*
 * Keeps unacknowledged event records in memory and mirrors them in a file. The constructor loads
 * what the file holds; from then on Append adds lines, Peek copies out the oldest records and
 * Remove deletes delivered ones by id. A plain append only extends the file, while a trim or a
 * removal replaces it whole through RewriteLocked. Once the object is built, records_ and the file
 * change only under lock_; size_ and dropped_ are atomics, readable without it.
 */
#include "game/brenlo/analytics/clients/AnalyticsOutbox.h"

#include <fstream>
#include <sstream>

#include "engine/assets/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace vexmoor::brenlo::analytics {

namespace {
constexpr std::size_t kCapSlackDivisor = 10;
constexpr int kMaxRecordDepth = 64;

bool IsRecord(const nlohmann::json& j) {
    // operator[] on a const json needs an existing key, so the object and contains tests must come
    // first.
    return j.is_object() && j.contains(AnalyticsOutbox::kInsertId) &&
           j[AnalyticsOutbox::kInsertId].is_string();
}
}  // namespace

AnalyticsOutbox::AnalyticsOutbox(std::filesystem::path file, std::size_t capacity, std::string logTag)
    : file_(std::move(file)), capacity_(capacity), tag_(std::move(logTag)) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::ifstream in(file_, std::ios::binary);
    // Without a readable file the outbox simply starts empty, as on a first run.
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::size_t broken = 0;
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        // A record nested past any event's depth could not be written back without recursing that deep.
        if (engine::JsonNestsDeeperThan(line, kMaxRecordDepth)) {
            ++broken;
            continue;
        }
        // With exceptions off, a syntax error yields a discarded value, which IsRecord rejects
        // because it is not an object.
        auto record = nlohmann::json::parse(line, nullptr, false);
        if (IsRecord(record))
            records_.push_back(std::move(record));
        else
            ++broken;
    }
    if (broken) engine::Log::Warning("[{}] {}: dropped {} unreadable lines", tag_, file_.string(), broken);
    std::lock_guard guard(lock_);
    // Trims to the exact capacity, without slack: 120 records at a capacity of 100 lose the first
    // 20.
    if (records_.size() > capacity_) {
        dropped_ += records_.size() - capacity_;
        records_.erase(records_.begin(), records_.begin() + static_cast<long>(records_.size() - capacity_));
    }
    size_ = records_.size();
    // A last line without its newline must be rewritten too: the next append would join it, and
    // two objects on one line fail to parse, losing both at the next load.
    if (broken || dropped_ || (!all.empty() && all.back() != '\n')) RewriteLocked();
}

void AnalyticsOutbox::Append(const std::vector<nlohmann::json>& records) {
    if (records.empty()) return;
    std::lock_guard guard(lock_);
    for (const auto& record : records)
        records_.push_back(record);
    if (records_.size() > capacity_) {
        // Down to a tenth below the cap, so a full outbox is not rewritten for every new event.
        const std::size_t keep = capacity_ - capacity_ / kCapSlackDivisor;
        // At a capacity of 100, the 101st record leaves 90 and drops 11, so the next ten single
        // events are plain appends.
        const std::size_t excess = records_.size() - keep;
        records_.erase(records_.begin(), records_.begin() + static_cast<long>(excess));
        dropped_ += excess;
        engine::Log::Warning("[{}] outbox full ({} events): dropped the {} oldest, {} in this run", tag_,
                             capacity_, excess, dropped_);
        // The rewrite already contains the new records; appending them as well would store them
        // twice.
        RewriteLocked();
        return;
    }
    std::string text;
    for (const auto& record : records)
        text += record.dump() + "\n";
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out << text;
    out.flush();
    size_ = records_.size();
    // After a failed append the records stay in memory, so the next rewrite writes them out again.
    if (!out) engine::Log::Error("[{}] could not append to {}", tag_, file_.string());
}

std::vector<nlohmann::json> AnalyticsOutbox::Peek(std::size_t count) const {
    std::lock_guard guard(lock_);
    const std::size_t n = std::min(count, records_.size());
    return {records_.begin(), records_.begin() + static_cast<long>(n)};
}

void AnalyticsOutbox::Remove(const std::set<std::string>& insertIds) {
    if (insertIds.empty()) return;
    std::lock_guard guard(lock_);
    const std::size_t before = records_.size();
    std::erase_if(records_, [&](const nlohmann::json& r) {
        // Relies on a string id in every record: IsRecord checked the loaded ones, and callers of
        // Append must supply it.
        return insertIds.contains(r[kInsertId].get<std::string>());
    });
    if (records_.size() != before) RewriteLocked();
}

// The caller must hold lock_, as this walks all of records_.
void AnalyticsOutbox::RewriteLocked() {
    size_ = records_.size();
    std::string text;
    for (const auto& record : records_)
        text += record.dump() + "\n";
    auto result = engine::AtomicFile::Write(file_.string(), text);
    if (!result.ok) engine::Log::Error("[{}] could not rewrite {}: {}", tag_, file_.string(), result.error);
}

}  // namespace vexmoor::brenlo::analytics
