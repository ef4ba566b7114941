// The loadable module quadrivex-calc opens for a picture: the entry point
// qx_plot_write_picture lives in write_picture.cpp; this file only makes the
// module a target of its own.
#include "plot/picture.h"

namespace qx::plot {
// Keeps the entry point in the module even though nothing here calls it.
[[maybe_unused]] const EntryPoint kEntryPoint = &qx_plot_write_picture;
}  // namespace qx::plot
