/*
 * Drives coroutines from wait to wait: start runs one to its first suspension, the awaited object
 * leaves a wait kind in the promise, and file picks a queue by it. Each frame resumeDue, and after
 * rendering resumeEndOfFrame, take entries from the queues and resume them, until finish logs an
 * escaped exception, frees the slot and wakes a waiting parent. Stopping does not search the
 * queues: release bumps the slot's ticket, so old entries no longer match and current rejects
 * them. Starting a sequence can move the slot table, so slot references must not be used across a
 * resume.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    // Without this test a self-move would destroy the coroutine and then take its dead handle
    // back.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

bool ChildAwaiter::await_suspend(Sequence::CoroutineHandle parent) {
    auto& p = parent.promise();
    p.wait = WaitKind::Child;
    // False lets the parent carry on at once. The child's first run happens inside this call,
    // while the parent already counts as suspended.
    return p.scheduler->startChild(p.id, std::move(child));
}

void WaitForSeconds::await_suspend(Sequence::CoroutineHandle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::GameTime;
    // An absolute wake time: 2.5 seconds asked for at game time 10 come due in the first pass at
    // 12.5 or later.
    p.until = p.scheduler->gameTime() + seconds;
}

void WaitForRealSeconds::await_suspend(Sequence::CoroutineHandle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::RealTime;
    p.until = p.scheduler->realTime() + seconds;
}

Scheduler::Scheduler(const Time& time, Log& log) : time_(time), log_(log) {
    slots_.resize(1);
}

Scheduler::~Scheduler() {
    for (Slot& s : slots_)
        if (s.coroutine) s.coroutine.destroy();
}

double Scheduler::gameTime() const {
    return time_.time;
}
double Scheduler::realTime() const {
    return time_.realtimeSinceStartup;
}

Scheduler::Slot* Scheduler::slotOf(SequenceId id) {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    return (s.coroutine && s.generation == id.generation) ? &s : nullptr;
}

const Scheduler::Slot* Scheduler::slotOf(SequenceId id) const {
    return const_cast<Scheduler*>(this)->slotOf(id);
}

bool Scheduler::running(SequenceId id) const {
    return slotOf(id) != nullptr;
}

const std::string* Scheduler::nameOf(SequenceId id) const {
    const Slot* s = slotOf(id);
    return s ? &s->name : nullptr;
}

SequenceId Scheduler::start(Sequence sequence, Behaviour* owner, std::string name) {
    if (!sequence.valid()) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.coroutine = sequence.release();
    s.owner = owner;
    s.parent = {};
    s.name = std::move(name);
    s.stopRequested = false;
    auto& p = s.coroutine.promise();
    p.scheduler = this;
    p.id = {index, s.generation};
    ++running_;
    const SequenceId id{index, s.generation};
    // The owner must know the id before the first run, because a sequence that ends at once is
    // forgotten again inside resume.
    if (owner) owner->rememberSequence(id);
    resume(index);
    return running(id) ? id : SequenceId{};
}

bool Scheduler::startChild(SequenceId parent, Sequence child) {
    Slot* ps = slotOf(parent);
    const SequenceId childId = start(std::move(child), ps ? ps->owner : nullptr,
                                     ps ? ps->name + "/child" : std::string("child"));
    Slot* cs = slotOf(childId);
    if (!cs) return false;  // the child ended at once: the parent goes on without waiting
    // Linked only after the first run: a child that ends during it has no parent yet, so finish
    // cannot resume the parent while that is still inside its own co_await.
    cs->parent = parent;
    return true;
}

void Scheduler::stop(SequenceId id) {
    Slot* s = slotOf(id);
    if (!s) return;
    if (s->resuming) {
        // A coroutine must not be destroyed while it runs; resume looks at this flag once control
        // is back.
        s->stopRequested = true;
        return;
    }
    release(id.index);
}

void Scheduler::release(uint32_t index) {
    Slot& s = slots_[index];
    Behaviour* owner = s.owner;
    const SequenceId id{index, s.generation};
    s.coroutine.destroy();
    s.coroutine = {};
    s.owner = nullptr;
    s.name.clear();
    ++s.generation;
    // The ticket is not reset on reuse, so a queue entry left by the previous sequence cannot
    // match the next one in this slot.
    ++s.ticket;
    free_.push_back(index);
    --running_;
    if (owner) owner->forgetSequence(id);
}

void Scheduler::resume(uint32_t index) {
    Slot& s = slots_[index];
    s.resuming = true;
    s.coroutine.promise().wait = WaitKind::None;
    s.coroutine.resume();
    Slot& after = slots_[index];  // resuming may start sequences and grow the table
    after.resuming = false;
    if (after.coroutine.done() || after.stopRequested) {
        finish(index);
        return;
    }
    file(index);
}

void Scheduler::file(uint32_t index) {
    Slot& s = slots_[index];
    auto& p = s.coroutine.promise();
    ++s.ticket;
    s.suspendedFrame = time_.frameCount;
    const Queued q{index, s.ticket};
    switch (p.wait) {
        case WaitKind::GameTime:
            gameHeap_.push_back({p.until, order_++, index, s.ticket});
            std::push_heap(gameHeap_.begin(), gameHeap_.end(), later);
            break;
        case WaitKind::RealTime:
            realHeap_.push_back({p.until, order_++, index, s.ticket});
            std::push_heap(realHeap_.begin(), realHeap_.end(), later);
            break;
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back(q);
            break;
        case WaitKind::Condition:
            conditions_.push_back(q);
            break;
        case WaitKind::Child:
            break;  // resumed when the child finishes
        case WaitKind::NextFrame:
        case WaitKind::None:  // an unknown awaitable: treat as a one-frame wait
            nextFrame_.push_back(q);
            break;
    }
}

void Scheduler::finish(uint32_t index) {
    Slot& s = slots_[index];
    if (auto error = s.coroutine.promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            log_.exception(fmt::format("sequence '{}' failed: {}", s.name, e.what()));
        } catch (...) {
            log_.exception(fmt::format("sequence '{}' failed", s.name));
        }
    }
    const bool stopped = s.stopRequested;
    const SequenceId parent = s.parent;
    release(index);
    if (stopped) return;
    // A failed child wakes its parent just like one that ended normally; the exception goes to the
    // log and is not rethrown in the parent.
    if (Slot* ps = slotOf(parent); ps && ps->coroutine.promise().wait == WaitKind::Child)
        resume(parent.index);
}

bool Scheduler::current(const Queued& q) const {
    const Slot& s = slots_[q.index];
    return s.coroutine && s.ticket == q.ticket;
}

void Scheduler::resumeTimed(std::vector<Timed>& heap, double now) {
    const uint64_t frame = time_.frameCount;
    while (!heap.empty() && heap.front().until <= now) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const Timed t = heap.back();
        heap.pop_back();
        if (!current({t.index, t.ticket})) continue;
        // A wait of zero seconds begun this frame is already due. It is set aside until the loop
        // ends, because pushing it straight back would bring it to the front again and again.
        if (slots_[t.index].suspendedFrame == frame) {
            deferred_.push_back(t);
            continue;
        }
        resume(t.index);
    }
    for (const Timed& t : deferred_) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), later);
    }
    deferred_.clear();
}

void Scheduler::resumeDue() {
    const uint64_t frame = time_.frameCount;
    if (!nextFrame_.empty()) {
        std::vector<Queued> due;
        // Swapped out first, so sequences that wait for the next frame again go into the emptied
        // queue and not into the vector being walked.
        due.swap(nextFrame_);
        for (const Queued& q : due) {
            if (!current(q)) continue;
            if (slots_[q.index].suspendedFrame == frame)
                nextFrame_.push_back(q);
            else
                resume(q.index);
        }
    }
    resumeTimed(gameHeap_, time_.time);
    resumeTimed(realHeap_, time_.realtimeSinceStartup);
    if (!conditions_.empty()) {
        std::vector<Queued> waiting;
        waiting.swap(conditions_);
        for (const Queued& q : waiting) {
            if (!current(q)) continue;
            Slot& s = slots_[q.index];
            // The frame test comes first, so the condition is not evaluated again in the frame in
            // which await_ready already tested it.
            if (s.suspendedFrame != frame && s.coroutine.promise().condition()) {
                resume(q.index);
            } else {
                conditions_.push_back(q);
            }
        }
    }
}

void Scheduler::resumeEndOfFrame() {
    if (endOfFrame_.empty()) return;
    std::vector<Queued> due;
    due.swap(endOfFrame_);
    // There is no frame test here: a wait filed this frame is resumed this frame. A sequence
    // awaiting EndOfFrame again lands in the emptied queue and waits for the next call.
    for (const Queued& q : due)
        if (current(q)) resume(q.index);
}

}  // namespace engine
