#include "utilities/general/curve_shape.hpp"

#include <algorithm>
#include <cmath>

namespace morvane {

// Each case is a polynomial or root with value 0 at x = 0 and 1 at x = 1. For example, case 2 is
// 3x²−2x³, giving 0.5 at x = 0.5, and case 6 gives 1−√0.75 ≈ 0.134 there. The max(…, 0) keeps the
// root's argument from going negative just past the ends.
double curve_shape(double x, CurveShape shape) {
  const double x2 = x * x;
  switch (shape) {
    case 2: return x * ((3.0 - 2.0 * x) * x);
    case 3: return x * (((6.0 * x - 15.0) * x + 10.0) * x * x);
    case 4: return ((70.0 - 20.0 * x) * x2 + (35.0 - 84.0 * x)) * (x2 * x2);
    case 5: return x * ((((70.0 * x - 315.0) * x + 540.0) * x - 420.0) * x + 126.0) * x2 * x2;
    case 6: return 1.0 - std::sqrt(std::max(1.0 - x2, 0.0));
    case 7: return x * x2;
    case 8: return x2;
    case 9: return std::sqrt(x);
    case 10: return std::sqrt(std::max((2.0 - x) * x, 0.0));
    default: return x;
  }
}

}  // namespace morvane
