// One motion layer of a CModel: the motion it shows and the queue of motions that follow it, each after a
// wait from the previous start or when the previous motion ends; a "LOOP" entry starts the queue over.
#pragma once

#include <vector>

#include "app/object.h"

namespace Tavimora::Gamelib {

class CModel;

class CModelAddMotion {
public:
    virtual ~CModelAddMotion() = default;
    void Push(int handle, int wait, int physxOff) {
        handles.push_back(handle);
        waits.push_back(wait);
        physxOff_.push_back(physxOff);
    }
    void Clear() {
        next = 0;
        handles.clear();
        waits.clear();
        physxOff_.clear();
    }
    std::size_t Size() const { return handles.size(); }

    unsigned next = 0;
    std::vector<int> handles;  // -1 for "LOOP"
    std::vector<int> waits;    // ms after the previous start; negative: when the previous motion ends
    std::vector<int> physxOff_;
};

class CModelMotionManager : public CObject {
public:
    // Every layer tracks its motion's end and starts with its start time set, so that waiting for the end
    // and timed queue entries work on any layer.
    explicit CModelMotionManager(CModel* owner);

    void Update();
    void Reset(int clearQueue);
    int IsEnded() const;
    void Enqueue(int handle, int wait, int physxOff) { queue_.Push(handle, wait, physxOff); }
    unsigned GetPendingCount() const;

    int GetCurrentMotion() const { return current_; }
    void SetCurrentMotion(int handle) { current_ = handle; }
    unsigned GetStartTime() const { return startTime_; }
    void SetStartTime(unsigned ms) { startTime_ = ms; }
    int IsEndTracked() const { return endTracked_; }
    void SetEndTracked(int tracked) { endTracked_ = tracked; }
    const CModelAddMotion& GetQueue() const { return queue_; }

private:
    CModel* owner_;
    int endTracked_ = 1;
    int current_ = -1;
    unsigned startTime_ = 0;
    CModelAddMotion queue_;
};

}  // namespace Tavimora::Gamelib
