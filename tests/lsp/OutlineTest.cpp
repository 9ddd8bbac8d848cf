// The outline's class lookup: the base a header names is found among the classes declared
// earlier in the same body, then in the bodies of that body's base chain, then outward.
#include "ClassLookup.h"
#include "Outline.h"

#include <gtest/gtest.h>

using namespace vantrel::lsp;

namespace {

const TEntry* Named(const TOutline& o, std::string_view name, int nth = 0)
{
    for (const TEntry& e : o.Entries)
        if (e.Name == name && nth-- == 0) return &e;
    return nullptr;
}

// The class a header's base names, by the header's own class name.
std::string BaseFound(const TOutline& o, std::string_view cls, std::string_view text)
{
    const TEntry* e = Named(o, cls);
    const int base = FindBase(o, e->Parent, e->Whole.Begin, e->Base);
    if (base < 0) return "none";
    // where it is: the name of its enclosing class
    const TEntry& b = o.Entries[static_cast<std::size_t>(base)];
    (void)text;
    return b.Parent < 0 ? "top" : o.Entries[static_cast<std::size_t>(b.Parent)].Name;
}

} // namespace

TEST(Outline, BaseLookupOrder)
{
    const std::string text =
        "class Base {};\n"
        "class Vehicles {\n"
        "  class Base {};\n"
        "  class Near: Base {};\n"        // the earlier one in its own body
        "  class Later: After {};\n"     // none: After comes later
        "  class After {};\n"
        "};\n"
        "class Tanks: Vehicles {\n"
        "  class T1: After {};\n"         // in the base chain's body
        "  class T2: Base {};\n"          // the chain's Base before the top one
        "};\n"
        "class Out { class Deep { class D: Tanks {}; }; };\n"  // outward
        "class Loop: Loop2 {}; class Loop2: Loop { class L: Nothing {}; };\n";
    const TOutline o = MakeOutline(text);
    EXPECT_EQ(BaseFound(o, "Near", text), "Vehicles");
    EXPECT_EQ(BaseFound(o, "Later", text), "none");
    EXPECT_EQ(BaseFound(o, "T1", text), "Vehicles");
    EXPECT_EQ(BaseFound(o, "T2", text), "Vehicles");
    EXPECT_EQ(BaseFound(o, "D", text), "top");
    EXPECT_EQ(BaseFound(o, "L", text), "none");  // a loop of bases ends

    const TEntry* t2 = Named(o, "T2");
    std::vector<std::string> names;
    for (const int c : ClassesInView(o, t2->Parent, t2->Whole.Begin)) names.push_back(o.Entries[static_cast<std::size_t>(c)].Name);
    EXPECT_EQ(names, (std::vector<std::string>{"T1", "After", "Later", "Near", "Base", "Vehicles"}));
}

// Where the editor's lookup once read the text otherwise than the load check: it is now the
// class model's own, and answers as the undefined-base lint does.
TEST(Outline, BaseLookupAsTheLoadCheck)
{
    struct TCase {
        const char* Text;
        const char* Class;
        const char* Found;
    };
    const TCase cases[] = {
        {"class Tank {};\nclass MyTank: tank {};\n", "MyTank", "top"},              // any letter case
        {"class Out { class In: Out {}; };\n", "In", "top"},                         // the class around it is declared
        {"class Wheel {};\nclass Car {};\nclass X: Car { class Y: Wheel {}; };\n", "Y",
         "none"},  // Car stands in for the game's: what it holds is not known
        {"class Car { class Wheel {}; };\nclass X: Car { class Y: WHEEL {}; };\n", "Y", "Car"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TOutline o = MakeOutline(c.Text);
        EXPECT_EQ(BaseFound(o, c.Class, c.Text), c.Found);
    }
}

TEST(Outline, KeepsGoingThroughWhatDoesNotCompile)
{
    const std::string text =
        "/* a\n comment */\n#define X(a, b) a##b \\\n  more\n"
        "class A { s = \"a \"\" } b\"; broken = ; list[] = {1, {2, 3}, \"}\"}; class B\n";
    const TOutline o = MakeOutline(text);
    ASSERT_EQ(o.Defines.size(), 1u);
    EXPECT_EQ(o.Defines[0].Params, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(o.Comments.size(), 1u);
    const TEntry* a = Named(o, "A");
    ASSERT_NE(a, nullptr);
    std::vector<std::string> children;
    for (const int c : a->Children) children.push_back(o.Entries[static_cast<std::size_t>(c)].Name);
    EXPECT_EQ(children, (std::vector<std::string>{"s", "broken", "list", "B"}));
    EXPECT_EQ(Named(o, "s")->Value, "\"a \"\" } b\"");

    // deep nesting stays bounded
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "class C {";
    EXPECT_EQ(MakeOutline(deep).Entries.size(), 201u);
}

// Each enclosing body's base chain is part of the view: found once per class, so that a deep
// nesting of classes with bases is looked up in one pass, not once more per level.
TEST(Outline, DeepNestingWithBases)
{
    std::string text = "class Base { class Deep {}; };\n";
    for (int i = 0; i < 150; ++i) text += "class N" + std::to_string(i) + ": Base {\n";
    text += "class Z: Deep {};\nclass Y: Missing {};\n";
    for (int i = 0; i < 150; ++i) text += "};\n";
    const TOutline o = MakeOutline(text);
    EXPECT_EQ(BaseFound(o, "Z", text), "Base");
    EXPECT_EQ(BaseFound(o, "Y", text), "none");
}
