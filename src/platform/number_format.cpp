#include "platform/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kiihdytys::platform {

std::string format_integer(long value) {
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  return (value < 0 ? "-" : " ") + digits + " ";
}

std::string format_real(float value) {
  const std::string sign = std::signbit(value) && value != 0.0f ? "-" : " ";
  if (std::isnan(value)) return " NaN ";
  if (std::isinf(value)) return sign + "Inf ";
  if (value == 0.0f) return " 0 ";
  // A whole number of up to seven digits reads as the integer it is (the status lines' counts).
  if (std::fabs(value) < 1e7f && value == std::floor(value)) {
    return format_integer(static_cast<long>(value));
  }

  // Seven significant digits and the decimal exponent of the first one.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(value)));
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());

  // Built by appending: GCC 12 at -O3 warns falsely about temporaries joined with operator+.
  std::string body;
  if (exponent >= 0 && exponent < 7) {
    const size_t whole = static_cast<size_t>(exponent + 1);
    if (static_cast<size_t>(n) <= whole) {
      body.append(digits).append(whole - static_cast<size_t>(n), '0');
    } else {
      body.append(digits, 0, whole).append(1, '.').append(digits, whole, std::string::npos);
    }
  } else if (exponent < 0 && (-exponent - 1) + n <= 7) {
    body.append(1, '.').append(static_cast<size_t>(-exponent - 1), '0').append(digits);
  } else {
    body.append(digits, 0, 1);
    if (n > 1) body.append(1, '.').append(digits, 1, std::string::npos);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    body.append(e);
  }
  std::string out = sign;
  out.append(body).append(1, ' ');
  return out;
}

}  // namespace kiihdytys::platform
