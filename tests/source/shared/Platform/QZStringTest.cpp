#include "QZFSPath.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZString.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>
#include <json/value.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

using QZTest::plainSpaces;

namespace {

const QZFSPath kMessages(QZ_TEST_MESSAGES_DIR);

// Every test starts and ends in English (United States) with no catalogue.
class QZStringTest : public ::testing::Test {
protected:
    void SetUp() override { QZString::init("en_US", kMessages); }
    void TearDown() override { QZString::init("en_US", kMessages); }
    static void german() { QZString::init("de_DE", kMessages); }
};

} // namespace

TEST_F(QZStringTest, KindsAndFields) {
    QZString empty, key("Syncing…"), context("Address", "contact-field"), plain(std::string("Beach"));
    EXPECT_EQ(empty.id(), nullptr);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(key.idSize(), 10u) << "the ellipsis is three bytes";
    EXPECT_TRUE(key.str().empty());
    EXPECT_EQ(context.english(), "Address");
    EXPECT_EQ(plain.id(), nullptr);
    EXPECT_EQ(plain.str(), "Beach");
    plain.clear();
    EXPECT_TRUE(plain.empty());
}

TEST_F(QZStringTest, KeysTranslateOnUseAndPlainTextStaysFixed) {
    QZString key("Cancel"), plain(std::string("Cancel"));
    QZString builtInEnglish("Hello {1}", std::string("Ann"));
    EXPECT_EQ(key.translate(), "Cancel");
    EXPECT_EQ(key, plain) << "equal while the key has no translation";

    german();
    EXPECT_EQ(key.translate(), "Abbrechen");
    EXPECT_EQ(key.english(), "Cancel");
    EXPECT_NE(key, plain);
    EXPECT_EQ(builtInEnglish.translate(), "Hello Ann") << "formatted text keeps the language it was built in";
    EXPECT_EQ(QZString("Hello {1}", std::string("Ann")).translate(), "Hallo Ann");
}

TEST_F(QZStringTest, ContextsSelectSeparateTranslations) {
    german();
    EXPECT_EQ(QZString("Address").translate(), "Anschrift");
    EXPECT_EQ(QZString("Address", "contact-field").translate(), "Adresse");
    EXPECT_EQ(QZString("Address", "season").translate(), "Address") << "no entry in that context shows the key";
    EXPECT_EQ((QZString("{1} of {2}", "short") % 3).translate(), "3 von ") << "operator% uses the context";
    EXPECT_EQ(QZString::FromMLTag("beach").translate(), "Strand");
    EXPECT_EQ(QZString::FromNativeString(std::string("Cancel")).translate(), "Abbrechen");
    EXPECT_EQ(QZString::Error(QZString("Cancel")).translate(), "Fehler: Abbrechen");
}

TEST_F(QZStringTest, PluralsChooseByTheCountTruncatedTo32Bits) {
    static const char singular[] = "This item will be hidden from all places in your library except when using the "
                                   "Private or Everything Space.";
    static const char plural[] = "These items will be hidden from all places in your library except when using the "
                                 "Private or Everything Space.";
    EXPECT_EQ(QZString(singular, plural, 1u).translate(), singular);
    EXPECT_EQ(QZString(singular, plural, 2u).translate(), plural);
    EXPECT_EQ(QZString(singular, plural, (1ull << 32) + 1).translate(), singular);

    german();
    EXPECT_EQ(QZString("{1,num} photo", "{1,num} photos", 1u).translate(), "1 Foto");
    EXPECT_EQ(QZString("{1,num} photo", "{1,num} photos", 1234ul).translate(), "1.234 Fotos");
    EXPECT_EQ(QZString("{1,num} photo", "{1,num} photos", (1ull << 32) + 1).translate(), "4.294.967.297 Foto")
        << "the form for 1, the full count in the text";
}

TEST_F(QZStringTest, Placeholders) {
    struct Case {
        const char* name;
        QZString value;
        const char* text;
    } cases[] = {
        {"untranslated fields", QZString::Format("{1,title}: {2,details}", std::string("A"), "B"), "A: B"},
        {"missing argument writes nothing", QZString::Format("{1}-{3}-{2}", 1, 2), "1--2"},
        {"unsigned char is a character", QZString::Format("{1}", static_cast<unsigned char>(65)), "A"},
        {"bool is 1 or 0", QZString::Format("{1}{2}", true, false), "10"},
        {"bare number has no grouping", QZString::Format("{1}", 1234567), "1234567"},
        {"num groups digits", QZString::Format("{1,num}", 1234567), "1,234,567"},
        {"Number groups digits", QZString::Number(1234567), "1,234,567"},
        {"fixed precision", QZString::Format("{1,num=fixed,w=2,p=1}% of disk size", 12.345), "12.3% of disk size"},
        {"argument repeated", QZString::Format("{1}{1}", 7), "77"},
        {"escaped braces", QZString::Format("{{{1}}}", 5), "{5}"},
        {"path is its text", QZString::Format("{1,path}", QZFSPath("/a/b.jpg")), "/a/b.jpg"},
        {"display string argument", QZString::Format("<b>{1}</b>", QZString("Cancel")), "<b>Cancel</b>"},
        {"64-bit values", QZString::Format("{1} {2}", -5ll, 18446744073709551615ull), "-5 18446744073709551615"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.translate(), c.text) << c.name;
}

TEST_F(QZStringTest, UserTextWithBracesIsNotMangledAsAFormat) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"Trip {2019", "Trip {2019"},
        {"Album {x} copy", "Album {x} copy"},
        {"a { b", "a { b"},
        {"Photo {1}", "Photo 42"},
        {"100%} done", "100%} done"},
    };
    for (const Case& c : cases)
        EXPECT_EQ((QZString(std::string(c.text)) % 42).translate(), c.result) << c.text;
}

TEST_F(QZStringTest, NamedConstructors) {
    EXPECT_EQ(QZString::FromHTML("&lt;b&gt; &quot;x&quot; &apos; &amp;lt;").translate(), "<b> \"x\" ' &lt;");
    EXPECT_EQ(QZString(std::string("<a & \"b\">'")).HTML().translate(), "&lt;a &amp; &quot;b&quot;&gt;&apos;");
    EXPECT_EQ(QZString::List({QZString(std::string("a")), QZString(), QZString("Cancel")}).translate(), "a,,Cancel");
    EXPECT_EQ(QZString::AppendLines({QZString(std::string("a")), QZString(std::string("b"))}, 2).translate(),
              "a\n\nb");
    EXPECT_EQ(QZString::AppendLines({QZString(std::string("a")), QZString(std::string("b"))}, 0).translate(), "ab");
    EXPECT_EQ(QZString::Path(QZFSPath("/photos/2024/x.jpg"), true).translate(), ".../2024/x.jpg");
    EXPECT_EQ(QZString::Path(QZFSPath("/photos/2024/x.jpg"), false).translate(), "/photos/2024/x.jpg");
    EXPECT_EQ(QZString::Filename(QZFSPath("/p/x.jpg"), false).translate(), "x");
    EXPECT_EQ(QZString::Bytes(1536).translate(), "1 KB");
    EXPECT_EQ(QZString::FromNativeString(std::wstring{L'a', 0xD83D, 0xDE00, 0xD800, L'b'}).translate(),
              "a\U0001F600\uFFFDb");
    EXPECT_EQ(QZString::FromJson(Json::Value(12)).translate(), "12");
    EXPECT_EQ(QZString::FromJson(Json::Value(true)).translate(), "true");
    EXPECT_EQ(QZString::FromJson(Json::Value(Json::arrayValue)).translate(), "");
    EXPECT_EQ(QZString::FromJson(Json::Value()).translate(), "");
    auto& locale = Platform::get()->prefs()->locale;
    locale.set("fr_FR.UTF-8");
    EXPECT_EQ(QZString::Preference(locale).translate(), "fr_FR.UTF-8");
    locale.set("");
}

TEST_F(QZStringTest, Counting) {
    QZString words(std::string("two words, 42"));
    EXPECT_EQ(words.count(QZString::Boundary::Words), 3u);
    QZString accent(std::string("e\xcc\x81"));
    EXPECT_EQ(accent.count(QZString::Boundary::Characters), 1u);
    EXPECT_EQ(accent.count(QZString::Boundary::Bytes), 3u);
    EXPECT_EQ(accent.count(static_cast<QZString::Boundary>(9)), 0u);
}

TEST_F(QZStringTest, ComparisonJsonAndStreams) {
    EXPECT_TRUE(QZString(std::string("a")) < QZString(std::string("b")));
    EXPECT_TRUE(QZString(std::string("\xc3\xa9")) > QZString(std::string("z"))) << "unsigned byte order";
    nlohmann::json j = QZString("Cancel");
    EXPECT_EQ(j, "Cancel");
    EXPECT_EQ(j.get<QZString>().translate(), "Cancel");
    EXPECT_THROW(nlohmann::json(3).get<QZString>(), nlohmann::json::type_error);
    Json::Value v(QZString("Cancel"));
    EXPECT_EQ(v.asString(), "Cancel");
    std::ostringstream out;
    out << QZString("Cancel");
    EXPECT_EQ(out.str(), "Cancel");
    EXPECT_EQ(QZString(std::string("Ab\xef\xbc\xa3")).toNormalizedUTF8(), "abc");
}

TEST_F(QZStringTest, LocaleNamesAndFailures) {
    EXPECT_EQ(QZString::language(), "en_US.UTF-8");
    EXPECT_EQ(QZString::languageCode(), "en_US");
    QZString::init("ja_JP.UTF-8", kMessages);
    EXPECT_EQ(QZString::language(), "ja_JP.UTF-8") << "the ending is not appended twice";
    EXPECT_EQ(QZString::languageCode(), "ja_JP");

    QZString::init("de_DE", kMessages);
    EXPECT_EQ(plainSpaces(QZString::Format("{1,num}", 1234567).translate()), "1.234.567");
    for (const char* bad : {"../../etc/x", "de_DE/../../x", "", "_x", "de DE"}) {
        QZTest::LogCapture capture;
        QZString::init(bad, kMessages);
        EXPECT_EQ(QZString::language(), "de_DE.UTF-8") << bad << " must leave the locale in force";
        EXPECT_EQ(capture.lines(QZInstrumentation::TextLevel::Error).size(), 1u) << bad;
    }
    QZString::init("fr_FR", kMessages);
    EXPECT_EQ(QZString("Cancel").translate(), "Cancel") << "no catalogue: keys show unchanged";
    EXPECT_EQ(plainSpaces(QZString::Number(1234567).translate()), "1 234 567") << "but numbers follow the language";
}

TEST_F(QZStringTest, InitFromThePreference) {
    auto& locale = Platform::get()->prefs()->locale;
    locale.set("");
    QZString::init();
    EXPECT_EQ(QZString::language(), "en_US.UTF-8");
    locale.set("de_DE.UTF-8");
    auto* platform = Platform::get();
    EXPECT_FALSE(platform->getLocaleDirectory().empty());
    QZString::init();
    EXPECT_EQ(QZString::language(), "de_DE.UTF-8");
    locale.set("");
}

TEST_F(QZStringTest, LanguageChangesWhileOtherThreadsTranslate) {
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            while (!stop) {
                std::string text = QZString("Cancel").translate();
                EXPECT_TRUE(text == "Cancel" || text == "Abbrechen") << text;
                EXPECT_FALSE(QZString::Format("{1,num}", 1000).translate().empty());
                ++seen;
            }
        });
    for (int i = 0; i < 50; ++i)
        QZString::init(i % 2 ? "de_DE" : "en_US", kMessages);
    while (seen < 100)
        std::this_thread::yield();
    stop = true;
    for (auto& r : readers)
        r.join();
}
