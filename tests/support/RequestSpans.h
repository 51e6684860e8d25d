// How requests sent at given times fill the spans that bound them: the
// fullest span of a length, among those that begin at a request.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

struct FullestSpan {
    long requests = 0;
    double from = 0.0;  // when it begins, as the times are given
};

// sent: when each request went, in seconds, earliest first.
inline FullestSpan FullestSpanOf(const std::vector<double>& sent, double span)
{
    FullestSpan fullest;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const long requests = static_cast<long>(
            std::count_if(sent.begin() + static_cast<std::ptrdiff_t>(i), sent.end(),
                          [&](double at) { return at < sent[i] + span; }));
        if (requests > fullest.requests) {
            fullest = FullestSpan{requests, sent[i]};
        }
    }
    return fullest;
}
