// scheduler — runs the timed sequences of all behaviours.
//
// Running sequences sit in a slot table; waiting ones sit in the queue of their wait kind
// (a min-heap for game-time and real-time waits), so a frame costs what is due, not what
// waits. A sequence never resumes in the frame in which it suspended, except for EndOfFrame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/sequence.h"

namespace engine {

struct Time;
class Log;
class Behaviour;

class Scheduler {
public:
    Scheduler(const Time& time, Log& log);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts `sequence` for `owner` and runs it to its first wait. Returns an id that resolves
    // to nothing once the sequence has ended (an id of 0 when it ended at once).
    SequenceId start(Sequence sequence, Behaviour* owner, std::string name);
    void stop(SequenceId id);
    bool running(SequenceId id) const;
    const std::string* nameOf(SequenceId id) const;
    size_t runningCount() const { return running_; }

    // The frame's sequence pass: next-frame, game-time, real-time and condition waits.
    void resumeDue();
    // After rendering: end-of-frame waits.
    void resumeEndOfFrame();

    double gameTime() const;
    double realTime() const;

    // Used by ChildAwaiter: start `child` as a child of `parent`; false if it ended at once.
    bool startChild(SequenceId parent, Sequence child);

private:
    struct Slot {
        Sequence::CoroutineHandle coroutine;  // null when free
        uint32_t generation = 1;              // bumped on reuse
        uint32_t ticket = 0;                  // bumped at each suspension; queue entries match it
        Behaviour* owner = nullptr;           // told when the sequence ends
        SequenceId parent;                    // sequence waiting on this one
        uint64_t suspendedFrame = 0;          // frame of the last suspension
        bool resuming = false;                // inside resume(): stop is deferred
        bool stopRequested = false;           // stop asked while resuming
        std::string name;                     // for stop-by-name and the log
    };
    struct Timed {
        double until;
        uint64_t order;  // ties resume in suspension order
        uint32_t index;
        uint32_t ticket;
    };
    struct Queued {
        uint32_t index;
        uint32_t ticket;
    };
    static bool later(const Timed& a, const Timed& b) {
        return a.until > b.until || (a.until == b.until && a.order > b.order);
    }

    Slot* slotOf(SequenceId id);
    const Slot* slotOf(SequenceId id) const;
    bool current(const Queued& q) const;
    void resume(uint32_t index);
    void file(uint32_t index);  // puts a suspended sequence into its wait queue
    void finish(uint32_t index);
    void release(uint32_t index);
    void resumeTimed(std::vector<Timed>& heap, double now);

    const Time& time_;
    Log& log_;
    std::vector<Slot> slots_;         // index 0 unused
    std::vector<uint32_t> free_;      // free slot indices
    std::vector<Timed> gameHeap_;     // game-time waits
    std::vector<Timed> realHeap_;     // real-time waits
    std::vector<Queued> nextFrame_;   // next-frame waits
    std::vector<Queued> endOfFrame_;  // end-of-frame waits
    std::vector<Queued> conditions_;  // condition waits
    std::vector<Timed> deferred_;     // due but suspended this frame
    uint64_t order_ = 0;              // suspension counter
    size_t running_ = 0;              // live sequences
};

}  // namespace engine
