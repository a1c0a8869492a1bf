// Side-by-side timing in paired rounds: each round runs the project's code and its peer
// back to back (in alternating order), so that a disturbance of the machine falls on
// both alike, and the figure is the median of the ratios within the rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Wall-clock seconds of one call of `work`.
inline double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// The ratios of one comparison, one per paired round.
struct PairedRatios {
    std::string name;
    std::string peer;
    std::vector<double> ratios;
    // Seconds of each side per round, for the notes on standard error.
    std::vector<double> oursSeconds;
    std::vector<double> theirSeconds;

    static double medianOf(std::vector<double> sorted) {
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        if (n == 0)
            return 0;
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double median() const { return medianOf(ratios); }

    // "NAME: R× PEER (median of N paired rounds, spread A–B)"
    void print() const {
        const auto bounds = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("%s: %.2f\u00d7 %s (median of %zu paired rounds, spread %.2f\u2013%.2f)\n",
                    name.c_str(), median(), peer.c_str(), ratios.size(), *bounds.first,
                    *bounds.second);
        std::fprintf(stderr, "# %s: median %.4f s, %s %.4f s\n", name.c_str(),
                     medianOf(oursSeconds), peer.c_str(), medianOf(theirSeconds));
    }
};

// Runs `warmUps` unrecorded rounds and then `rounds` recorded ones of `ours` against
// `theirs`; the order within a round alternates from one round to the next.
inline PairedRatios compareInRounds(const std::string& name, const std::string& peer,
                                    const std::function<void()>& ours,
                                    const std::function<void()>& theirs, int rounds,
                                    int warmUps = 1) {
    PairedRatios result{name, peer, {}, {}, {}};
    for (int round = -warmUps; round < rounds; ++round) {
        double mine, other;
        if (round % 2 == 0) {
            mine = secondsOf(ours);
            other = secondsOf(theirs);
        } else {
            other = secondsOf(theirs);
            mine = secondsOf(ours);
        }
        if (round >= 0) {
            result.ratios.push_back(mine / other);
            result.oursSeconds.push_back(mine);
            result.theirSeconds.push_back(other);
        }
    }
    return result;
}

} // namespace bench
