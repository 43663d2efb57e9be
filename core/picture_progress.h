#pragma once

#include <algorithm>
#include <functional>

namespace tilbex {

// Called now and then with the share done so far (0..1); returning false
// cancels the conversion.
using PictureProgress = std::function<bool(double done)>;

// The conversion's reports of its progress, remembering a cancel.
class ProgressReport {
public:
    explicit ProgressReport(const PictureProgress& report) : report_(report) {}
    // False once the user has cancelled.
    bool Report(double done) {
        if (report_ && !cancelled_) cancelled_ = !report_(std::clamp(done, 0.0, 1.0));
        return !cancelled_;
    }
    bool Cancelled() const { return cancelled_; }

private:
    const PictureProgress& report_;
    bool cancelled_ = false;
};

}  // namespace tilbex
