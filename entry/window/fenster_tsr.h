// Window geometry of the teacher edition: size and position of a window kept in the school root's
// "Tessaron.ini" in the section named after the window key (no computer name in it), keys "Width",
// "Height", "Pos_x", "Pos_y". Nothing is read or written unless [Setup] "Fenstersicherung" of that
// file is 1. Unlike the school edition's geometry (core/shell/fenster.h), negative positions are kept
// and given back as they are.
#pragma once

#include <string_view>

#include "core/shell/fenster.h"
#include "platform/runtime/status.h"

namespace mv {

// The geometry to give the window: current with the stored size unless a stored width or height is 0,
// and with the stored origin unless one stored coordinate is 0 (missing keys read as 0). current
// unchanged when Fenstersicherung is not 1.
FensterGeometrie RESTOREFENSTER_TSR(std::string_view windowKey, FensterGeometrie current);
// Writes the geometry when Fenstersicherung is 1; otherwise writes nothing. A failed write is returned.
platform::Status SAVEFENSTER_TSR(std::string_view windowKey, const FensterGeometrie& geometry);

}  // namespace mv
