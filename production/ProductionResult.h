#pragma once
// What became of a production, for the wizard and the command line: the
// progress value alone cannot tell a finished movie from a failed one.
#include <string>

enum class ProductionState {
    Idle,
    Running,
    Done,
    Failed,
    Cancelled,
};

struct ProductionResult {
    ProductionState state = ProductionState::Idle;
    std::string moviePath;  // the finished movie (Done only)
    std::string message;    // for a person: what failed and the tool's last words
};

const char* ProductionStateName(ProductionState state);
