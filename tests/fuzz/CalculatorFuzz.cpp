// Feeds arbitrary text to the amount calculator: it must end, and answer either an error or a
// result, never both and never neither.
#include "entry/kit/calculator/Calculator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ExpressionResult outcome = Calculator::calculate(text);
    if (outcome.IsError == outcome.result.has_value())
        std::abort();
    return 0;
}
