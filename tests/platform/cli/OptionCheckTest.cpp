#include "platform/cli/OptionCheck.h"

#include <gtest/gtest.h>

#include "support/MalformedUtf8.h"

namespace Brellix {
namespace {

TEST(OptionCheck, TextThatIsNotUtf8IsRefusedShowingItReadably) {
    CLI::Validator check = OptionCheck::Utf8Text();
    for (const Testing::MalformedUtf8& m : Testing::MalformedUtf8Inputs) {
        SCOPED_TRACE(m.what);
        std::string value = m.bytes;
        EXPECT_EQ(check(value), "«" + m.valid +
                                    "» no es texto UTF-8 válido; revise la "
                                    "codificación de la terminal");
    }
    for (std::string value : {"", "Ana Núñez", "José 😀"})
        EXPECT_EQ(check(value), "") << value;
}

}  // namespace
}  // namespace Brellix
