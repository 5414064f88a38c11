#pragma once
// Sine and cosine of every whole degree 0..359 in double precision, shared
// read-only by the transitions that draw stars. Filled once, on first use
// (or by the preview window when it is created); safe from any thread.

namespace angles {

void FillAngleTables();
// The tables, filled if they were not yet.
const double* SineTable();
const double* CosineTable();

}  // namespace angles
