// A text with a gap where it was last edited, for the value codes' expansion: a replacement
// near the previous one moves only the bytes between the two, not everything behind them, so
// a value that grows a text at its front costs the value's length per replacement.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "engine/data/message_code_scan.h"

class MessageGapText {
public:
    // `largestSize` bounds how far the buffer grows ahead of need (the text's own bound).
    explicit MessageGapText(std::string text, std::size_t largestSize = std::string::npos)
        : buffer_(std::move(text)), gapStart_(buffer_.size()), gapEnd_(buffer_.size()),
          largestSize_(largestSize)
    {
    }

    std::size_t size() const { return buffer_.size() - (gapEnd_ - gapStart_); }

    char At(std::size_t at) const { return buffer_[at < gapStart_ ? at : at + (gapEnd_ - gapStart_)]; }

    // The first `pattern` (not empty) that lies whole inside [from, limit); npos when none.
    std::size_t Find(std::string_view pattern, std::size_t from, std::size_t limit = std::string_view::npos) const
    {
        limit = std::min(limit, size());
        if (from >= limit || limit - from < pattern.size()) {
            return std::string_view::npos;
        }
        const std::string_view tail(buffer_.data() + gapEnd_, buffer_.size() - gapEnd_);
        if (from < gapStart_) {
            const std::string_view head(buffer_.data(), std::min(gapStart_, limit));
            const std::size_t found = FindCodeOpening(head, pattern, from);
            if (found != std::string_view::npos) {
                return found;
            }
            // A match across the gap: the last bytes before it and the first after it.
            if (limit > gapStart_ && pattern.size() > 1) {
                const std::size_t reach = pattern.size() - 1;
                const std::size_t start = std::max(from, gapStart_ > reach ? gapStart_ - reach : 0);
                std::string joint(head.substr(start));
                joint.append(tail.substr(0, std::min(reach, limit - gapStart_)));
                const std::size_t across = joint.find(pattern);
                if (across != std::string::npos) {
                    return start + across;
                }
            }
            from = gapStart_;
        }
        if (from >= limit) {
            return std::string_view::npos;
        }
        const std::size_t found = FindCodeOpening(tail.substr(0, limit - gapStart_), pattern, from - gapStart_);
        return found == std::string_view::npos ? found : found + gapStart_;
    }

    // The text from `at` (at most its size) to its end in one piece; moves the gap before `at`.
    std::string_view From(std::size_t at)
    {
        if (gapStart_ > at) {
            MoveGap(at);
        }
        return std::string_view(buffer_.data() + gapEnd_ + (at - gapStart_), size() - at);
    }

    // Puts `value` in place of `removed` bytes from `at`; the gap is left behind the value.
    void Replace(std::size_t at, std::size_t removed, std::string_view value)
    {
        MoveGap(at + removed);
        gapStart_ = at;
        if (gapEnd_ - gapStart_ < value.size()) {
            Widen(value.size());
        }
        std::memcpy(buffer_.data() + gapStart_, value.data(), value.size());
        gapStart_ += value.size();
    }

    // The whole text, closing the gap.
    std::string Take()
    {
        MoveGap(size());
        buffer_.resize(gapStart_);
        gapEnd_ = gapStart_;
        return std::move(buffer_);
    }

private:
    void MoveGap(std::size_t at)
    {
        char* const data = buffer_.data();
        if (at < gapStart_) {
            const std::size_t count = gapStart_ - at;
            std::memmove(data + gapEnd_ - count, data + at, count);
            gapStart_ -= count;
            gapEnd_ -= count;
        } else if (at > gapStart_) {
            const std::size_t count = at - gapStart_;
            std::memmove(data + gapStart_, data + gapEnd_, count);
            gapStart_ += count;
            gapEnd_ += count;
        }
    }

    // Makes the gap hold at least `need` bytes. The buffer doubles, so that a run of
    // insertions costs their own length overall; once it would pass a quarter of the largest
    // size the text may reach, it takes that size at once, so that a text that grows to its
    // bound is copied and given fresh memory only a few times.
    void Widen(std::size_t need)
    {
        const std::size_t tailBytes = buffer_.size() - gapEnd_;
        const std::size_t text = size();
        std::size_t capacity = std::max(text + need, 2 * text + 64);
        if (largestSize_ != std::string::npos && capacity > largestSize_ / 4) {
            capacity = std::max(text + need, largestSize_);
        }
        const std::size_t gap = capacity - text;
        std::string wider(gapStart_ + gap + tailBytes, '\0');
        std::memcpy(wider.data(), buffer_.data(), gapStart_);
        std::memcpy(wider.data() + gapStart_ + gap, buffer_.data() + gapEnd_, tailBytes);
        buffer_ = std::move(wider);
        gapEnd_ = gapStart_ + gap;
    }

    std::string buffer_;
    std::size_t gapStart_;
    std::size_t gapEnd_;
    std::size_t largestSize_;
};
