// The prefixes in scope, through the scope alone: expat's binding rules, a binding hiding an outer
// one until its element ends, and thousands of prefixes bound and ended in any order with every
// lookup still right and cheap.
#include "KivoXmlNamespaceScope.h"

#include <gtest/gtest.h>

#include <string>

namespace NamespaceScopeTest {

constexpr const char* kXml = "http://www.w3.org/XML/1998/namespace";
constexpr const char* kXmlns = "http://www.w3.org/2000/xmlns/";

bool bindIn(KivoXmlNamespaceScope& scope, const char* prefix, const std::string& uri)
{
    return scope.bind(prefix, prefix ? std::uint32_t(std::string(prefix).size()) : 0, uri.data(),
                      std::uint32_t(uri.size()));
}

// The prefix's URI now, or "(none)".
std::string uriOf(const KivoXmlNamespaceScope& scope, const std::string& prefix)
{
    std::string_view uri;
    return scope.lookup(prefix.data(), std::uint32_t(prefix.size()), uri) ? std::string(uri) : "(none)";
}

TEST(KivoXmlNamespaceScope, BindsWhatExpatBindsAndRefusesTheRest)
{
    const struct
    {
        const char* what;
        const char* prefix; // null: the default namespace
        std::string uri;
        bool accepted;
    } rows[] = {
        {"a prefix", "p", "urn:p", true},
        {"xml to its own namespace again", "xml", kXml, true},
        {"the default namespace", nullptr, "urn:d", true},
        {"the default namespace undeclared", nullptr, "", true},
        {"xml to another namespace", "xml", "urn:other", false},
        {"another prefix to xml's namespace", "p", kXml, false},
        {"the default namespace to xml's namespace", nullptr, kXml, false},
        {"the xmlns prefix", "xmlns", "urn:x", false},
        {"a prefix to the xmlns namespace", "p", kXmlns, false},
        {"the default namespace to the xmlns namespace", nullptr, kXmlns, false},
        {"a prefix undeclared (an empty URI)", "p", "", false},
        {"a URI holding the names' separator", "p", "urn:a\nb", false},
    };
    for (const auto& row : rows) {
        KivoXmlNamespaceScope scope;
        const std::uint32_t depth = scope.depth();
        EXPECT_EQ(bindIn(scope, row.prefix, row.uri), row.accepted) << row.what;
        EXPECT_EQ(uriOf(scope, "xml"), kXml) << row.what << ": xml stays bound";
        if (!row.accepted) {
            EXPECT_EQ(scope.depth(), depth) << row.what << ": a refusal binds nothing";
            if (row.prefix && std::string(row.prefix) != "xml") {
                EXPECT_EQ(uriOf(scope, row.prefix), "(none)") << row.what;
            }
        } else if (row.prefix) {
            EXPECT_EQ(uriOf(scope, row.prefix), row.uri) << row.what;
        }
    }
    KivoXmlNamespaceScope scope;
    EXPECT_EQ(uriOf(scope, "p"), "(none)") << "nothing but xml is bound at the start";
    EXPECT_EQ(uriOf(scope, ""), "(none)") << "the default namespace names no prefix";
}

TEST(KivoXmlNamespaceScope, AnInnerBindingHidesTheOuterUntilItsElementEnds)
{
    KivoXmlNamespaceScope scope;
    const std::uint32_t root = scope.depth();
    ASSERT_TRUE(bindIn(scope, "p", "urn:outer"));
    const std::uint32_t child = scope.depth();
    ASSERT_TRUE(bindIn(scope, "p", "urn:inner"));
    ASSERT_TRUE(bindIn(scope, "q", "urn:q"));
    const std::uint32_t grandchild = scope.depth();
    ASSERT_TRUE(bindIn(scope, "p", "urn:innermost"));
    EXPECT_EQ(uriOf(scope, "p"), "urn:innermost");

    scope.unbind(grandchild);
    EXPECT_EQ(uriOf(scope, "p"), "urn:inner") << "the grandchild's end shows the child's binding";
    EXPECT_EQ(uriOf(scope, "q"), "urn:q");
    scope.unbind(scope.depth());
    EXPECT_EQ(uriOf(scope, "p"), "urn:inner") << "an end with nothing bound since changes nothing";
    scope.unbind(child);
    EXPECT_EQ(uriOf(scope, "p"), "urn:outer");
    EXPECT_EQ(uriOf(scope, "q"), "(none)") << "q went with the child";
    scope.unbind(root);
    EXPECT_EQ(uriOf(scope, "p"), "(none)");
    EXPECT_EQ(uriOf(scope, "xml"), kXml) << "xml is never unbound";
    EXPECT_EQ(scope.depth(), root);
}

TEST(KivoXmlNamespaceScope, ThousandsOfPrefixesStayFoundAsTheyComeAndGo)
{
    // Prefixes bound a level each, every third one again at a deeper level, then the levels
    // ended from the inside out: the table grows many times over and is emptied again, and each
    // lookup must still find the innermost binding, in a few probes.
    const int n = 3000;
    KivoXmlNamespaceScope scope;
    std::vector<std::uint32_t> levels;
    const auto uri = [](int i, int level) { return "urn:" + std::to_string(i) + "/" + std::to_string(level); };
    for (int i = 0; i < n; ++i) {
        levels.push_back(scope.depth());
        const std::string prefix = "p" + std::to_string(i);
        ASSERT_TRUE(bindIn(scope, prefix.c_str(), uri(i, i)));
        if (i % 3 == 0 && i >= 3) {
            const std::string again = "p" + std::to_string(i / 3);
            ASSERT_TRUE(bindIn(scope, again.c_str(), uri(i / 3, i)));
        }
    }
    // The innermost binding of p<prefix> while levels 0 … open − 1 are open.
    const auto expected = [&](int prefix, int open) {
        if (prefix >= 1 && 3 * prefix < open)
            return uri(prefix, 3 * prefix);
        return prefix < open ? uri(prefix, prefix) : std::string("(none)");
    };
    for (int open = n; open > 0; open -= 250) {
        if (open < n)
            scope.unbind(levels[size_t(open)]);
        const std::uint64_t before = scope.lookupSteps();
        int looked = 0;
        for (int i = 0; i < n; ++i, ++looked)
            ASSERT_EQ(uriOf(scope, "p" + std::to_string(i)), expected(i, open))
                << "p" << i << " with " << open << " levels open";
        EXPECT_LT(scope.lookupSteps() - before, std::uint64_t(4 * looked))
            << "a lookup takes a few probes with " << open << " levels open";
    }
}

} // namespace NamespaceScopeTest
