#include "clock/sync/DriftFit.h"

#include <cmath>

namespace {

// The two sums the slope is made of, over every stretch, each point's time
// and offset taken from its stretch's weighted means.
struct SlopeSums {
    double timeOffset = 0.0;  // Σ w·Δt·Δoffset
    double timeSquared = 0.0;  // Σ w·Δt², the slope's inverse variance
};

void AddStretch(const FitStretch& stretch, SlopeSums& sums)
{
    double weights = 0.0, times = 0.0, offsets = 0.0;
    std::vector<double> pointWeights;
    pointWeights.reserve(stretch.size());
    for (const FitPoint& point : stretch) {
        const double weight = 1.0 / (point.error * point.error);
        pointWeights.push_back(weight);
        weights += weight;
        times += weight * point.t;
        offsets += weight * point.offset;
    }
    for (std::size_t i = 0; i < stretch.size(); ++i) {
        const double t = stretch[i].t - times / weights;
        sums.timeOffset += pointWeights[i] * t * (stretch[i].offset - offsets / weights);
        sums.timeSquared += pointWeights[i] * t * t;
    }
}

}  // namespace

std::optional<FittedSlope> FitSlope(const std::vector<FitStretch>& stretches)
{
    SlopeSums sums;
    for (const FitStretch& stretch : stretches) {
        if (!stretch.empty()) {
            AddStretch(stretch, sums);
        }
    }
    if (sums.timeSquared <= 0.0) {
        return std::nullopt;
    }
    return FittedSlope{sums.timeOffset / sums.timeSquared, 1.0 / std::sqrt(sums.timeSquared)};
}
