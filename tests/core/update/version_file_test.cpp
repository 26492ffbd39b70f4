/*
 * Tests the update check from its parts up to the whole. A version text becomes one integer that
 * can be compared, a text file is scrambled and restored, and a field is cut out of a record by
 * its key. GetVersionInformation joins these: it fetches a scrambled file through the fetcher it
 * is given, restores it, splits it into records at their markers, and leaves the result in a
 * CheckState. The tests put a Server in place of the network, and a state can serve several checks
 * because each one clears the earlier results.
 */
#include "core/update/version_file.h"

#include <gtest/gtest.h>

#include <vector>

using namespace wndwUpdateMe;

namespace {

// Bytes of the form 10xxxxxx continue a character and are not counted, so C2 B5 counts as one.
size_t characters(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

struct IntCase {
  const char* text;
  int64_t value;
};

// Parts after the first are filled to three digits and joined, so 1.8.59 becomes 1 008 059.
// Letters vanish without ending a part, which makes 59rc1 read as 591, while a blank does end one:
// in "1.8.59 beta" the emptied last part adds 000. A part longer than three digits is not cut, so
// 1.1000 and 11.0 both give 11000.
TEST(IntegerVersion, Table) {
  const IntCase cases[] = {
      {"1.8.59", 1008059},   {"1.8.59 beta", 1008059000}, {"1.8.59beta", 1008059}, {"1.8.59rc1", 1008591},
      {"V1.9", 1009},        {"2", 2},                    {"1.10.0", 1010000},     {"1,8,59", 1008059},
      {"1.08.59", 1008059},  {"1.1000", 11000},           {"11.0", 11000},         {"1..2", 1000002},
      {"1.8.", 1008000},     {".8.59", 8059},             {"Version 2", 2},        {".", 0},
      {"beta", 0},           {"", 0},                     {"1.8.59\r\n", 1008059},
      {"1.2.3.4.5.6.7", 1002003004005006007LL},
  };
  for (const auto& c : cases) EXPECT_EQ(GetIntegerAppVersion(c.text), c.value) << c.text;
}

// The first text joins to 99009009009009009009, past the limit of about 9.22e18, while the seven
// parts that start with 1 in the table above still fit.
TEST(IntegerVersion, OverflowAndForeignCharactersAreNeverNewer) {
  // Joined digits past the signed 64-bit range, a part of twenty digits, and
  // characters that survive the cleaning but are no digits: all give 0.
  for (const char* t : {"99.9.9.9.9.9.9", "99999999999999999999", "1.99999999999999999999", "1.9-2", "1.\t2", "+5"})
    EXPECT_EQ(GetIntegerAppVersion(t), 0) << t;
}

TEST(Scrambler, RoundTripKeepsText) {
  const std::vector<std::string> texts = {
      "$APP$:Tevral WAV $VERMAC$ 1.9.0$ $URLMAC$ https://www.tevralwav.example/resources/tw.dmg$\r\n",
      "line one\nline two\ttab \xC2\xB5",
      "Quenby and Marlith and https://www.other.example/",
      std::string(500, 'x'),
  };
  for (const auto& t : texts) {
    std::string refusedText;
    const std::string enc = simpleEncryptText(t, true, [&](const std::string& m) { refusedText = m; });
    ASSERT_EQ(refusedText, "") << t;
    EXPECT_NE(enc, t);
    EXPECT_EQ(simpleEncryptText(enc, false), t);
  }
}

TEST(Scrambler, PhrasesBecomeSingleTokens) {
  const std::string folder = "https://www.tevralwav.example/resources/";
  const std::string enc = simpleEncryptText(folder, true);
  // One token of four or five characters, not the site's token plus the folder name.
  EXPECT_GE(characters(enc), 4u);
  EXPECT_LE(characters(enc), 5u);
  EXPECT_EQ(simpleEncryptText(enc, false), folder);
  const std::string twice = simpleEncryptText("Tevral WAV/Tevral WAV", true);
  EXPECT_EQ(characters(twice), 5u + 1u + 5u);
}

TEST(Scrambler, EmptyAndRefusedTexts) {
  int messages = 0;
  // A refused text and an empty one both return an empty string, so the message is what tells them
  // apart.
  auto count = [&](const std::string& m) {
    ++messages;
    EXPECT_NE(m.find("only suitable for simple text files"), std::string::npos);
  };
  EXPECT_EQ(simpleEncryptText("", true, count), "");
  EXPECT_EQ(simpleEncryptText("", false, count), "");
  EXPECT_EQ(messages, 0);
  // 226 is the limit: it passes; 227 is refused, once, with an empty result.
  EXPECT_NE(simpleEncryptText("a\xC3\xA2", true, count), "");  // U+00E2 = 226
  EXPECT_EQ(messages, 0);
  EXPECT_EQ(simpleEncryptText("a\xC3\xA3\xC3\xA3", true, count), "");  // U+00E3 = 227, twice
  EXPECT_EQ(messages, 1);
  // The limit holds for decoding too: the euro sign is 8364, far above 226.
  EXPECT_EQ(simpleEncryptText("\xE2\x82\xAC", false, count), "");  // the euro sign, decoding
  EXPECT_EQ(messages, 2);
}

struct FieldCase {
  const char* key;
  const char* record;
  const char* value;
};

// One character after the key is skipped, whatever it is: usually the blank, but in
// $VERMAC$1.8.59$ the 1, which leaves .8.59. It is a character, not a byte, so both bytes of C3 A9
// go together. Line breaks inside a value are removed, #+# becomes a line break, and blanks at the
// ends are trimmed.
TEST(Field, ReadingRules) {
  // A value needs a closing dollar, and without one the result is empty; the dollar that opens the
  // next key also serves. Keys match in either letter case, and the first match wins.
  const FieldCase cases[] = {
      {"$VERMAC$", "Tevral WAV $VERMAC$ 1.8.59$", "1.8.59"},
      {"$VERMAC$", "Tevral WAV $VERMAC$1.8.59$", ".8.59"},
      {"$VERMAC$", "Tevral WAV $VERMAC$$", ""},
      {"$VERMAC$", "Tevral WAV $VERMAC$ $", ""},
      {"$VERMAC$", "Tevral WAV $VERMAC$\n1.8.59$", "1.8.59"},
      {"$VERMAC$", "Tevral WAV $VERMAC$\r\n1.8.59$", "1.8.59"},
      {"$VERMAC$", "Tevral WAV $VERMAC$\xC3\xA9" "1.8.59$", "1.8.59"},
      {"$INFOMAC$", "x $INFOMAC$ one\ntwo$", "onetwo"},
      {"$INFOMAC$", "x $INFOMAC$ one#+#two$", "one\ntwo"},
      {"$INFOMAC$", "x $INFOMAC$    padded   $", "padded"},
      {"$URLMAC$", "x $URLMAC$ https://a/b", ""},
      {"$URLMAC$", "x $URLMAC$ https://a/b$URLINFO$ https://c$", "https://a/b"},
      {"$VERMAC$", "x $VERMAC$ 1.0$ $VERMAC$ 2.0$", "1.0"},
      {"$VERMAC$", "x $vermac$ 3.0$", "3.0"},
      {"$VERMAC$", "no dollar at all", ""},
      {"$VERMAC$", "x $URLMAC$ a$", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(strHoleWertAusString(c.key, c.record), c.value) << c.record;
}

// A server that hands back one scrambled file.
struct Server {
  FetchResult answer;
  int requests = 0;
  // The returned function keeps a pointer to this Server, so the Server must outlive it.
  Fetcher fetcher() {
    return [this](const std::string&, int timeout) {
      ++requests;
      EXPECT_EQ(timeout, 30);
      return answer;
    };
  }
  void serve(const std::string& plain) {
    answer = {true, 200, simpleEncryptText(plain, true), {}};
  }
};

// The integer is derived from the same text, so the two forms of the version agree unless a test
// changes one.
CheckState running(const char* version = "1.8.59") {
  CheckState s;
  s.strInternalAppName = "Tevral WAV";
  s.strInternalAppVersion = version;
  s.strInternalDownloadURL = "https://www.tevralwav.example/resources/downloadversion.txt";
  s.intinternalAppVersion = GetIntegerAppVersion(version);
  return s;
}

// The name follows its marker without a blank, because a blank there keeps the record from being
// found.
std::string rec(const char* name, const char* ver, const char* info = "notes", const char* url = "https://dl/x",
                const char* site = "https://site") {
  return std::string("$APP$:") + name + "\n$VERMAC$ " + ver + "$\n$INFOMAC$ " + info + "$\n$URLMAC$ " + url +
         "$\n$URLINFO$ " + site + "$\n";
}

TEST(Check, NewestOfTwoNewerRecordsInEitherOrder) {
  for (bool reversed : {false, true}) {
    Server srv;
    const std::string a = rec("Tevral WAV", "1.8.60", "small", "https://dl/60", "https://site60");
    const std::string b = rec("Tevral WAV", "1.9.0", "big", "https://dl/190", "https://site190");
    srv.serve(reversed ? b + a : a + b);
    CheckState s = running();
    EXPECT_TRUE(GetVersionInformation(s, srv.fetcher()));
    EXPECT_EQ(s.strInternalNewAppVersion, "1.9.0");
    EXPECT_EQ(s.strinternalNewDownloadURL, "https://dl/190");
    EXPECT_EQ(s.strInternalNewWebsiteForProgram, "https://site190");
    // The notes list newer records in file order, while version, download and website come from
    // the newest.
    const std::string first = reversed ? "Tevral WAV 1.9.0\n" : "Tevral WAV 1.8.60\n";
    EXPECT_EQ(s.strInternalNewReleaseNotes.rfind(first, 0), 0u) << s.strInternalNewReleaseNotes;
    EXPECT_TRUE(s.boolWarDasEineGueltigeDatei);
    EXPECT_FALSE(s.strInternalCompleteFile.empty());
  }
}

TEST(Check, ReleaseNotesBlockShape) {
  Server srv;
  // Notes of blanks alone are trimmed to nothing, and the stock sentence takes their place.
  srv.serve(rec("Tevral WAV", "1.9.0", "   "));
  CheckState s = running();
  ASSERT_TRUE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_EQ(s.strInternalNewReleaseNotes,
            "Tevral WAV 1.9.0\n" + std::string(62, '-') + "\nVarious minor fixes and improvements\n\n");
}

// A later record replaces the best one so far only if it is strictly newer.
TEST(Check, EqualVersionsKeepTheFirstRecord) {
  Server srv;
  srv.serve(rec("Tevral WAV", "1.9.0", "a", "https://dl/first") + rec("Tevral WAV", "1.9.0", "b", "https://dl/second"));
  CheckState s = running();
  ASSERT_TRUE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_EQ(s.strinternalNewDownloadURL, "https://dl/first");
}

// False here means that nothing newer was found, not that the file was bad; the flag for a valid
// file tells the two apart.
TEST(Check, UpToDateKeepsOnlyTheWebsite) {
  Server srv;
  srv.serve(rec("Tevral WAV", "1.8.58", "", "https://dl/58", "") + rec("Tevral WAV", "1.8.59", "", "https://dl/59", "https://site59"));
  CheckState s = running();
  EXPECT_FALSE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_TRUE(s.boolWarDasEineGueltigeDatei);
  EXPECT_EQ(s.strInternalNewWebsiteForProgram, "https://site59");
  EXPECT_EQ(s.strInternalNewAppVersion, "");
  EXPECT_EQ(s.strInternalNewReleaseNotes, "");
  EXPECT_EQ(s.strInternalCompleteFile, "");
}

TEST(Check, WebsiteFromALaterOlderRecordOnlyWhenTheNewestHasNone) {
  Server srv;
  srv.serve(rec("Tevral WAV", "1.9.0", "n", "https://dl/190", "") + rec("Tevral WAV", "1.8.0", "o", "https://dl/180", "https://old"));
  CheckState s = running();
  ASSERT_TRUE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_EQ(s.strInternalNewWebsiteForProgram, "https://old");
  srv.serve(rec("Tevral WAV", "1.8.0", "o", "https://dl/180", "https://old") + rec("Tevral WAV", "1.9.0", "n", "https://dl/190", ""));
  s = running();
  ASSERT_TRUE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_EQ(s.strInternalNewWebsiteForProgram, "");
}

TEST(Check, RecordsAreFoundByTheNameAtTheirStart) {
  Server srv;
  // Other programs, a name after a blank, and a file without markers: none count.
  srv.serve(rec("Quenby", "9.0") + "$APP$: Tevral WAV $VERMAC$ 9.0$");
  CheckState s = running();
  EXPECT_FALSE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_FALSE(s.boolWarDasEineGueltigeDatei);
  EXPECT_EQ(s.strInternalNewWebsiteForProgram, "");

  srv.serve("Tevral WAV $VERMAC$ 9.0$");
  s = running();
  EXPECT_FALSE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_FALSE(s.boolWarDasEineGueltigeDatei);

  // Other letter case, a longer name, and text before the first marker all count.
  srv.serve("tevral wav $VERMAC$ 1.9.1$$APP$:Tevral WAV Pro $VERMAC$ 1.9.2$");
  s = running();
  ASSERT_TRUE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_EQ(s.strInternalNewAppVersion, "1.9.2");
  EXPECT_EQ(s.strInternalNewReleaseNotes.rfind("Tevral WAV 1.9.1\n", 0), 0u);
  EXPECT_NE(s.strInternalNewReleaseNotes.find("Tevral WAV 1.9.2\n"), std::string::npos);
}

TEST(Check, SameVersionTextIsNotNewer) {
  Server srv;
  srv.serve(rec("Tevral WAV", "1.8.59"));
  CheckState s = running();
  // By number alone 1008059 would now be newer than 1, so the equal version text must be what
  // decides.
  s.intinternalAppVersion = 1;
  EXPECT_FALSE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_TRUE(s.boolWarDasEineGueltigeDatei);
  EXPECT_EQ(s.strInternalNewReleaseNotes, "");
  EXPECT_EQ(s.strInternalNewWebsiteForProgram, "https://site");
}

TEST(Check, PreconditionsSendNoRequest) {
  struct Bad {
    const char* name;
    const char* version;
    const char* url;
    int64_t intVersion;
  };
  const Bad cases[] = {
      {" ", "1.8.59", "https://a/b", 1008059},
      {"Tevral WAV", "", "https://a/b", 1008059},
      {"Tevral WAV", "1.8.59", "  ", 1008059},
      {"Tevral WAV", "1.8.59", "https:nothing", 1008059},
      {"Tevral WAV", "1.8.59", "https://a/b", 0},
      {"Tevral WAV", "1.8.59", "https://a/b", -5},
  };
  for (const auto& c : cases) {
    Server srv;
    srv.serve(rec("Tevral WAV", "9.9"));
    CheckState s;
    s.strInternalAppName = c.name;
    s.strInternalAppVersion = c.version;
    s.strInternalDownloadURL = c.url;
    s.intinternalAppVersion = c.intVersion;
    // Old results are cleared even when the check stops before any request.
    s.strInternalNewWebsiteForProgram = "stale";
    EXPECT_FALSE(GetVersionInformation(s, srv.fetcher()));
    EXPECT_EQ(srv.requests, 0);
    EXPECT_EQ(s.strInternalNewWebsiteForProgram, "");
  }
}

TEST(Check, FailedRequestsAndBadBodiesLeaveNothingBehind) {
  Server srv;
  srv.serve(rec("Tevral WAV", "1.9.0"));
  CheckState s = running();
  // The first check fills the state, so the failures below have results to clear.
  ASSERT_TRUE(GetVersionInformation(s, srv.fetcher()));

  srv.answer = {false, 0, {}, "The server's certificate is not trusted."};
  EXPECT_FALSE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_EQ(s.lastError, "The server's certificate is not trusted.");
  for (const std::string* out : {&s.strInternalNewAppVersion, &s.strInternalNewReleaseNotes, &s.strinternalNewDownloadURL,
                                 &s.strInternalCompleteFile, &s.strInternalNewWebsiteForProgram})
    EXPECT_EQ(*out, "");
  EXPECT_FALSE(s.boolWarDasEineGueltigeDatei);

  srv.answer = {true, 200, std::string("\xFF\xFE bad bytes"), {}};
  EXPECT_FALSE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_FALSE(s.lastError.empty());

  // The transfer itself succeeded here, so the status is kept for the caller while the page does
  // not count as a valid file.
  srv.answer = {true, 404, "<html>Not found</html>", {}};
  EXPECT_FALSE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_EQ(s.lastStatus, 404);
  EXPECT_FALSE(s.boolWarDasEineGueltigeDatei);
}

TEST(Check, HostileVersionNumbersAreNeverNewer) {
  Server srv;
  // Both versions overflow and become 0, which is below 1008059, yet the records still mark the
  // file as valid.
  srv.serve(rec("Tevral WAV", "99999999999999999999.0") + rec("Tevral WAV", "99.9.9.9.9.9.9"));
  CheckState s = running();
  EXPECT_FALSE(GetVersionInformation(s, srv.fetcher()));
  EXPECT_TRUE(s.boolWarDasEineGueltigeDatei);
}

}  // namespace
