/*
 * Keeps both tables in file-local arrays filled under one std::call_once, so each accessor calls
 * FillAngleTables first and callers racing on first use wait for the single fill.
 */
#include "render/AngleTables.h"

#include <cmath>
#include <mutex>

namespace angles {

namespace {
double g_sine[360];
double g_cosine[360];
std::once_flag g_filled;
}  // namespace

void FillAngleTables()
{
    std::call_once(g_filled, [] {
        for (int degree = 0; degree < 360; ++degree) {
            const double radians = degree * 3.14159265358979323846 / 180.0;
            g_sine[degree] = std::sin(radians);
            g_cosine[degree] = std::cos(radians);
        }
    });
}

const double* SineTable()
{
    FillAngleTables();
    return g_sine;
}

const double* CosineTable()
{
    FillAngleTables();
    return g_cosine;
}

}  // namespace angles
