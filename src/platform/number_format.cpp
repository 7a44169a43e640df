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

  std::string body;
  if (exponent >= 0 && exponent < 7) {
    const int whole = exponent + 1;
    if (n <= whole) {
      body = digits + std::string(static_cast<size_t>(whole - n), '0');
    } else {
      body = digits.substr(0, static_cast<size_t>(whole)) + "." +
             digits.substr(static_cast<size_t>(whole));
    }
  } else if (exponent < 0 && (-exponent - 1) + n <= 7) {
    body = "." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    body = digits.substr(0, 1);
    if (n > 1) body += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    body += e;
  }
  return sign + body + " ";
}

}  // namespace kiihdytys::platform
