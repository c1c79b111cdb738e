#include "account/AccountApi.h"

#include <gtest/gtest.h>

#include "support/MalformedUtf8.h"

namespace Brellix {
namespace {

// A server's answer is shown to the person signing in: malformed bytes are dropped, never shown.
TEST(AccountApi, AnExcerptOfAnAnswerDropsMalformedBytes) {
    for (const Testing::MalformedUtf8& m : Testing::MalformedUtf8Inputs) {
        SCOPED_TRACE(m.what);
        std::string kept = m.valid;
        for (std::size_t at; (at = kept.find(Testing::Fffd)) != std::string::npos;)
            kept.erase(at, Testing::Fffd.size());
        EXPECT_EQ(AccountApi::Excerpt(m.bytes, 100), kept);
    }
    EXPECT_EQ(AccountApi::Excerpt("Contraseña\n\tincorrecta\xC2\x85!", 100),
              "Contraseña incorrecta!");
    EXPECT_EQ(AccountApi::Excerpt("ñññ", 2), "ññ…");
}

}  // namespace
}  // namespace Brellix
