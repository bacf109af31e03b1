// The DOS build's integer arithmetic against the host processor's own: every
// routine over edge cases and millions of random operands, bit for bit.
#include "platform/dos/soft_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

uint64_t BitsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double DoubleOf(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint32_t BitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Random doubles whose sums, products and quotients stay normal: exponents
// within +-Spread, mantissas random or made of long runs of ones and zeros
// (where the roundings' knife edges lie).
class Operands {
 public:
  explicit Operands(uint64_t seed) : random_(seed) {}

  double Next(int spread) {
    uint64_t mantissa = random_();
    if (random_() % 4 == 0) {
      const int from = static_cast<int>(random_() % 53), to = static_cast<int>(random_() % 53);
      mantissa = (random_() % 2 == 0 ? ~uint64_t{0} : 0) << std::min(from, to);
      mantissa ^= random_() % 3 == 0 ? uint64_t{1} << (random_() % 53) : 0;
    }
    const int exponent = static_cast<int>(random_() % (2 * spread + 1)) - spread;
    const uint64_t sign = random_() % 2 == 0 ? 0 : uint64_t{1} << 63;
    return DoubleOf(sign | static_cast<uint64_t>(exponent + 1023) << 52 |
                    (mantissa & ((uint64_t{1} << 52) - 1)));
  }

  uint64_t Raw() { return random_(); }

 private:
  std::mt19937_64 random_;
};

using Operation = decltype(&SoftFloat::Add);

struct Named {
  const char* name;
  Operation soft;
  double (*native)(double, double);
};

const Named Operations[] = {
    {"add", SoftFloat::Add, [](double a, double b) { return a + b; }},
    {"subtract", SoftFloat::Subtract, [](double a, double b) { return a - b; }},
    {"multiply", SoftFloat::Multiply, [](double a, double b) { return a * b; }},
    {"divide", SoftFloat::Divide, [](double a, double b) { return a / b; }},
};

double Soft(Operation operation, double a, double b) {
  uint64_t result = 0;
  operation(result, BitsOf(a), BitsOf(b));
  return DoubleOf(result);
}

float SoftSingle(Operation operation, float a, float b) {
  uint64_t wideA = 0, wideB = 0, wide = 0;
  SoftFloat::SingleToDouble(wideA, BitsOf(a));
  SoftFloat::SingleToDouble(wideB, BitsOf(b));
  operation(wide, wideA, wideB);
  uint32_t narrow = 0;
  SoftFloat::DoubleToSingle(narrow, wide);
  float result;
  std::memcpy(&result, &narrow, sizeof result);
  return result;
}

TEST(SoftFloat, EdgeCasesGiveTheProcessorsBits) {
  const double values[] = {0.0,  -0.0, 1.0,    -1.0,   0.5,     1e6,    1e-6,    100.0,
                           0.01, 0.1,  5.5e-3, 999.995, 999.99, 4.5e-3, 86400.0, 43200.0,
                           0.45, 2.0,  3.0,    1e15,   1e-300,  1e300,  9007199254740993.0,
                           4503599627370497.0, 1.0000000000000002, 0.9999999999999999,
                           std::numeric_limits<double>::min(), std::numeric_limits<double>::max() / 4};
  for (const Named& operation : Operations) {
    for (const double a : values) {
      for (const double b : values) {
        if (std::strcmp(operation.name, "divide") == 0 && b == 0) continue;
        const double native = operation.native(a, b);
        // Only normal results and zeros are the routines' to give; at the
        // bottom of the range the rounding would need subnormals.
        if (native != 0 && !(std::isnormal(native) &&
                             std::fabs(native) > std::numeric_limits<double>::min())) continue;
        EXPECT_EQ(BitsOf(Soft(operation.soft, a, b)), BitsOf(native))
            << operation.name << " " << a << " " << b;
      }
    }
  }
}

TEST(SoftFloat, RandomDoublesGiveTheProcessorsBits) {
  Operands operands(20270102);
  for (const Named& operation : Operations) {
    int mismatches = 0;
    for (int index = 0; index < 1000000 && mismatches < 10; ++index) {
      // Near exponents for cancellation, far ones for sticky bits.
      const int spread = index % 3 == 0 ? 2 : (index % 3 == 1 ? 70 : 300);
      const double a = operands.Next(spread), b = operands.Next(spread);
      const double native = operation.native(a, b);
      const double soft = Soft(operation.soft, a, b);
      if (BitsOf(soft) != BitsOf(native)) {
        ++mismatches;
        ADD_FAILURE() << operation.name << " " << std::hexfloat << a << " " << b << ": " << soft
                      << " and not " << native;
      }
    }
  }
}

TEST(SoftFloat, RandomSinglesGiveTheProcessorsBits) {
  Operands operands(7);
  const Named* const end = std::end(Operations);
  for (const Named* operation = Operations; operation != end; ++operation) {
    int mismatches = 0;
    for (int index = 0; index < 300000 && mismatches < 10; ++index) {
      const auto a = static_cast<float>(operands.Next(index % 2 == 0 ? 3 : 60));
      const auto b = static_cast<float>(operands.Next(index % 2 == 0 ? 3 : 60));
      float exact = 0;
      switch (operation - Operations) {
        case 0: exact = a + b; break;
        case 1: exact = a - b; break;
        case 2: exact = a * b; break;
        default: exact = a / b; break;
      }
      const float soft = SoftSingle(operation->soft, a, b);
      if (BitsOf(soft) != BitsOf(exact)) {
        ++mismatches;
        ADD_FAILURE() << operation->name << " " << std::hexfloat << a << " " << b << ": " << soft
                      << " and not " << exact;
      }
    }
  }
}

TEST(SoftFloat, ConversionsAndComparisonsGiveTheProcessorsAnswers) {
  Operands operands(31);
  const int64_t integers[] = {0, 1, -1, 100, 86399, 999994999, 1074999999, 2147483647,
                              -2147483648LL, 9007199254740993LL, INT64_MAX, INT64_MIN,
                              (int64_t{1} << 53) + 1, 1000000000000000LL};
  auto check_integer = [](int64_t value) {
    uint64_t wide = 0;
    SoftFloat::FromInteger(wide, value);
    ASSERT_EQ(wide, BitsOf(static_cast<double>(value))) << value;
    const auto small = static_cast<int32_t>(value);
    SoftFloat::FromInteger(wide, small);
    uint32_t narrow = 0;
    SoftFloat::DoubleToSingle(narrow, wide);
    ASSERT_EQ(narrow, BitsOf(static_cast<float>(small))) << small;
  };
  for (const int64_t value : integers) check_integer(value);
  for (int index = 0; index < 1000000; ++index) {
    const uint64_t raw = operands.Raw();
    check_integer(static_cast<int64_t>(raw >> (raw % 64)) * (index % 2 == 0 ? 1 : -1));

    const double value = operands.Next(index % 2 == 0 ? 70 : 1000);
    if (std::fabs(value) < 9.2e18) {
      ASSERT_EQ(SoftFloat::ToInteger(BitsOf(value)), static_cast<int64_t>(value))
          << std::hexfloat << value;
    }
    const double other = index % 4 == 0 ? value : operands.Next(index % 2 == 0 ? 2 : 70);
    const int order = SoftFloat::Compare(BitsOf(value), BitsOf(other));
    ASSERT_EQ(order, value < other ? -1 : (value > other ? 1 : 0)) << value << " " << other;

    const auto single = static_cast<float>(operands.Next(60));
    uint64_t widened = 0;
    SoftFloat::SingleToDouble(widened, BitsOf(single));
    ASSERT_EQ(widened, BitsOf(static_cast<double>(single)));
    uint32_t narrowed = 0;
    SoftFloat::DoubleToSingle(narrowed, BitsOf(value));
    if (std::fabs(value) < 1e38 && std::fabs(value) > 1e-37) {
      ASSERT_EQ(narrowed, BitsOf(static_cast<float>(value))) << std::hexfloat << value;
    }
  }
  EXPECT_EQ(SoftFloat::Compare(BitsOf(0.0), BitsOf(-0.0)), 0);
}

}  // namespace
