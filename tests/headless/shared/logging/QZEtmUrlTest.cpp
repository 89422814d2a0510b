#include "QZEtmUrl.h"

#include <gtest/gtest.h>

#include <string>

TEST(QZEtmUrl, CredentialValuesAreLeftOutAndEverythingElseStays) {
    struct Case {
        const char* name;
        const char* url;
        const char* scrubbed;
    };
    const Case cases[] = {
        {"no query", "https://graph.example/me/albums", "https://graph.example/me/albums"},
        {"harmless query", "https://graph.example/me?fields=id,name&limit=25",
         "https://graph.example/me?fields=id,name&limit=25"},
        {"token and proof", "https://graph.example/me/albums?access_token=EAAB12&appsecret_proof=9f3c&limit=25",
         "https://graph.example/me/albums?access_token=&appsecret_proof=&limit=25"},
        {"value to the end", "https://g.example/x?a=1&access_token=abc", "https://g.example/x?a=1&access_token="},
        {"first parameter of a bare query", "access_token=abc&x=1", "access_token=&x=1"},
        {"names without regard to case", "https://b.example/k?X-Amz-Credential=AK%2F1&X-Amz-Signature=ab12&v=2",
         "https://b.example/k?X-Amz-Credential=&X-Amz-Signature=&v=2"},
        {"token in the fragment", "https://cb.example/done#access_token=abc&state=7",
         "https://cb.example/done#access_token=&state=7"},
        {"value ends at the fragment", "https://g.example/x?refresh_token=r1#top",
         "https://g.example/x?refresh_token=#top"},
        {"a longer name is not a credential name", "https://g.example/x?my_access_token=abc&tokens=2",
         "https://g.example/x?my_access_token=abc&tokens=2"},
        {"name without a value", "https://g.example/x?access_token&x=1", "https://g.example/x?access_token&x=1"},
        {"empty value", "https://g.example/x?access_token=&x=1", "https://g.example/x?access_token=&x=1"},
        {"several in a row", "?code=1&code=2&sig=3", "?code=&code=&sig="},
        {"empty text", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QZEtmUrl::scrub(c.url), c.scrubbed) << c.name;
        EXPECT_EQ(QZEtmUrl::holdsCredential(c.url), std::string(c.url) != c.scrubbed) << c.name;
    }
}

TEST(QZEtmUrl, AnAddressWithoutCredentialsIsPassedOnUncopied) {
    const std::string plain = "https://graph.example/me?limit=25";
    QZEtmUrl url(plain);
    EXPECT_EQ(url.scrubbed().view().data(), plain.data());

    const std::string withToken = "https://graph.example/me?access_token=EAAB";
    QZEtmUrl scrubbed(withToken);
    EXPECT_EQ(scrubbed.scrubbed().view(), "https://graph.example/me?access_token=");
    EXPECT_EQ(scrubbed.scrubbed().view(), "https://graph.example/me?access_token="); // made once
    EXPECT_EQ(QZEtmUrl(StringParam::nulTerminatedLiteral("?sig=1")).scrubbed().view(), "?sig=");
}
