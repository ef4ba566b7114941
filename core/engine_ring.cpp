// The engine's blocks and their memory, kept between requests.
#include <mutex>

#include "core/engine_state.h"

namespace qx {
namespace {

class RingPool {
public:
    // The last request's thread hands its ring back just before the program
    // may end; the spare rings are freed under the lock like every other use
    // of them, so that their last hand-back is ordered before.
    ~RingPool() {
        const std::lock_guard lock(mutex_);
        spare_.clear();
    }

    std::unique_ptr<Ring> Take(std::int64_t blockSteps) {
        {
            const std::lock_guard lock(mutex_);
            for (auto it = spare_.begin(); it != spare_.end(); ++it) {
                if ((*it)->blockSteps != blockSteps) continue;
                std::unique_ptr<Ring> ring = std::move(*it);
                spare_.erase(it);
                return ring;
            }
        }
        return std::make_unique<Ring>(blockSteps);
    }

    void Give(std::unique_ptr<Ring> ring) {
        const std::lock_guard lock(mutex_);
        // Enough for one request at a time and the odd second one.
        if (spare_.size() < 2) spare_.push_back(std::move(ring));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<Ring>> spare_;
};

RingPool& Pool() {
    static RingPool pool;
    return pool;
}

}  // namespace

// The midpoints' powers are sized when first needed, so that requests
// without the midpoints touch none of that memory.
Ring::Ring(std::int64_t blockSteps) : blockSteps(blockSteps), blocks(kRingBlocks) {
    for (Block& b : blocks) {
        b.left.resize(blockSteps + 1);
        b.right.resize(blockSteps);
    }
}

std::unique_ptr<Ring> TakeRing(std::int64_t blockSteps) {
    return Pool().Take(blockSteps);
}

void GiveRing(std::unique_ptr<Ring> ring) {
    if (ring) Pool().Give(std::move(ring));
}

}  // namespace qx
