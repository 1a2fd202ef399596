#pragma once

// The identifiers of the eight rulers (the "Rulers" list names them) and of the ruler
// tool case.

namespace lumigra::rulers {

inline constexpr const char* kRulerCase = "rulers";
inline constexpr const char* kSymmetry = "ruler.symmetry";
inline constexpr const char* kStraightLine = "ruler.straightline";
inline constexpr const char* kGraduated = "ruler.graduated";
inline constexpr const char* kGrid = "ruler.grid";
inline constexpr const char* kEllipse = "ruler.ellipse";
inline constexpr const char* kArc = "ruler.arc";
inline constexpr const char* kSpline = "ruler.spline";
inline constexpr const char* kShape = "ruler.shape";

}  // namespace lumigra::rulers
