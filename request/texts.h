// The program's own texts that more than one of its programs shows (the
// window, the command-line tool, the explorer), kept in one place so that
// they cannot drift apart.  The window's captions live in its stored form
// (ui/TForm1.ui); the tool's copies of the two result captions are checked
// against that file by the tests.
#pragma once

#include <chrono>
#include <string_view>

namespace qx::texts {

// The captions of the two result boxes, as the window labels them.
inline constexpr std::string_view kInscribedCaption = "INTEGRALE1(Rettangoli inscritti)     =";
inline constexpr std::string_view kCircumscribedCaption = "INTEGRALE2(Rettangoli circoscritti)=";

// A long request's sign of life.  The plain form is for terminals whose
// character set cannot show the ellipsis.
inline constexpr std::string_view kComputing = "Calcolo in corso…";
inline constexpr std::string_view kComputingPlain = "Calcolo in corso...";

// Requests done within this time show no progress at all.
inline constexpr std::chrono::milliseconds kProgressGraceTime{300};

// Three entries' names as a screen reader says them, the same in the window
// and the explorer (nul-terminated, for the C strings of the tables of names).
inline constexpr std::string_view kEntryNameA = "Estremo a";
inline constexpr std::string_view kEntryNameB = "Estremo b";
inline constexpr std::string_view kEntryNameN = "Numero dei passi n";

// A negative step count asks for no sum at all.
inline constexpr std::string_view kNegativeSteps = "Il numero dei passi n deve essere positivo";

// Cavalieri–Simpson pairs the steps: with an odd n that rule has no value
// (the other rules still have theirs).
inline constexpr std::string_view kSimpsonOddSteps = "Cavalieri–Simpson richiede un numero pari di passi";

}  // namespace qx::texts
