// The question about two services with one service id in a transponder.
#include "listing_harness.h"

namespace {

class DoubleIdentTest : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    // A fatal assertion here ends SetUp, and the test body is then not run, so every test starts
    // with the satellite and its first transponder in place.
    ASSERT_TRUE(AddSatellite(TXT("HOTBIRD"), TXT("13.0E"), TXT("url")));
    AddHeader("10719 V");
  }

  // Each call is expected to create a new transponder from a fixed header text in which only
  // frequency and polarization vary; services added afterwards go into the newest one, as
  // Services(2) after a second header shows.
  void AddHeader(const char* frequencyAndPolarization) {
    ASSERT_EQ(
        AddTransponder(TXT("HOTBIRD (13.0E) - ") + TextFromAscii(frequencyAndPolarization) +
                       TXT(" - Txp: 1 - Beam: W DVB-S2 (8PSK) - 27500 3/4 (x) - NID:1 - TID:2")),
        TransponderResult::Created);
  }

  // kind, name, country, sid, pmt
  void Add(const char* kind, const char* name, const char* country, const char* sid,
           const char* pmt) {
    ServiceBlock b;
    b.kind = TextFromAscii(kind);
    b.name = TextFromAscii(name);
    b.country = TextFromAscii(country);
    b.sid = TextFromAscii(sid);
    b.pmt = TextFromAscii(pmt);
    // AddService is where the double-ident dialog may open, so any answer must be queued before
    // this call.
    AddService(b);
  }

  // "name/country/pmt" of every service of the transponder.
  std::vector<std::string> Services(int tp = 1) {
    std::vector<std::string> out;
    // Walks the services from child position 1 along the siblings; an attribute that is empty
    // shows as nothing between the slashes, as in "B/Italy/".
    for (xml::XmlNode* s = xml::ChildByPosition(Transponder(tp), 1); s; s = xml::NextSibling(s))
      out.push_back(Attr(s, "name") + "/" + Attr(s, "country") + "/" + Attr(s, "pmt"));
    return out;
  }
};

// A and B share sid 1 in one transponder, so adding B asks. The tv count follows the answer: 1
// when B is kept out (KeepFirst, MergeTwoIntoOne), 2 otherwise. A merge joins the names with "/"
// and keeps pmt 100 from A.
TEST_F(DoubleIdentTest, EachButtonDecidesWhatIsStored) {
  struct Case {
    const char* button;
    std::vector<std::string> services;
    int tvCount;
  };
  const Case cases[] = {
      {"KeepFirstButton", {"A/Germany/100"}, 1},
      {"KeepSecondButton", {"B/Italy/100"}, 2},
      {"KeepBothButton", {"A/Germany/100", "B/Italy/"}, 2},
      {"MergeOneIntoTwoButton", {"B/A/Italy/100"}, 2},
      {"MergeTwoIntoOneButton", {"A/B/Germany/100"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A new document per case drops the previous case's services, so the satellite and header are
    // added again and TvCount is reset by hand.
    NewDownloadDoc();
    Listing.TvCount = 0;
    ASSERT_TRUE(AddSatellite(TXT("HOTBIRD"), TXT("13.0E"), TXT("url")));
    AddHeader("10719 V");
    Add("tv", "A", "Germany", "1", "100");
    headless::QueueDialogAnswer(c.button);
    Add("tv", "B", "Italy", "1", "");
    EXPECT_EQ(Services(), c.services);
    EXPECT_EQ(Listing.TvCount, c.tvCount);
    // After each answer the dialog is closed and its handle cleared.
    EXPECT_EQ(Listing.DoubleIdentDialog, 0);
    EXPECT_EQ(headless::FindWindow("DoubleIdentDialog"), 0);
  }
  EXPECT_TRUE(headless::UnusedAnswers().empty());
}

TEST_F(DoubleIdentTest, DialogShowsBothServicesAndConsumesEveryOtherEvent) {
  std::vector<std::string> shown;
  headless::SetDialogHook([&](const headless::DialogRecord& record) {
    if (record.kind != "dialog") return;
    const int dialog = headless::FindWindow("DoubleIdentDialog");
    // The dialog opens at the main window's position, with MergeOneIntoTwoButton as its default
    // button.
    EXPECT_EQ(dialog, Listing.DoubleIdentDialog);
    EXPECT_EQ(S8(headless::WindowTitle(dialog)), "Double service ident within transponder");
    EXPECT_EQ(gui::WindowX(dialog), gui::WindowX(Gadgets.MainWindow));
    EXPECT_EQ(gui::WindowY(dialog), gui::WindowY(Gadgets.MainWindow));
    EXPECT_TRUE(headless::IsDefaultButton(headless::FindGadget("MergeOneIntoTwoButton")));
    EXPECT_FALSE(headless::IsDefaultButton(headless::FindGadget("KeepBothButton")));
    std::string texts;
    for (const char* name :
         {"SatelliteText", "TransponderText", "IdentText", "Service1Text", "Service2Text"})
      texts += S8(gui::GetText(headless::FindGadget(name))) + "|";
    shown.push_back(texts + record.answer);
  });
  Add("tv", "A", "Germany", "7", "100");
  // A and B have different sids, so no dialog is shown yet.
  Add("tv", "B", "Germany", "8", "");
  // Clicks on the main window and its close box go to the dialog's loop and
  // are dropped; so is a click on a text of the dialog.
  headless::UserClose(Gadgets.MainWindow);
  // Events queued before the dialog opens are taken by the dialog's loop and dropped, which is why
  // none are pending afterwards.
  headless::UserClick(Gadgets.DownloadButton, gui::kLeftClick);
  // A click on Service1Text is dropped too, so the dialog asks again with the same texts, giving
  // two entries for A and C.
  headless::QueueDialogAnswer("Service1Text");
  headless::QueueDialogAnswer("KeepBothButton");
  Add("tv", "C", "Germany", "7", "");
  EXPECT_EQ(headless::PendingEvents(), 0u);
  // A third row with the id asks about the first service again.
  headless::QueueDialogAnswer("KeepFirstButton");
  Add("tv", "D", "Germany", "7", "");
  EXPECT_EQ(shown, (std::vector<std::string>{"HOTBIRD|10719V|7|A|C|Service1Text",
                                             "HOTBIRD|10719V|7|A|C|KeepBothButton",
                                             "HOTBIRD|10719V|7|A|D|KeepFirstButton"}));
  // D was refused by KeepFirstButton and C was kept by KeepBothButton.
  EXPECT_EQ(Services(), (std::vector<std::string>{"A/Germany/100", "B/Germany/", "C/Germany/"}));
  EXPECT_TRUE(MessageTitles().empty());
}

TEST_F(DoubleIdentTest, SameIdOnAnotherTransponderOrUntickedCheckAsksNothing) {
  Add("tv", "A", "Germany", "1", "");
  AddHeader("11034 H");
  Add("tv", "B", "Germany", "1", "");
  EXPECT_EQ(Services(2), (std::vector<std::string>{"B/Germany/"}));
  // Unticked: both services are kept.
  headless::UserClick(Gadgets.DoubleIdentCheck, gui::kLeftClick);
  ASSERT_EQ(gui::GetState(Gadgets.DoubleIdentCheck), 0);
  // Listing.Options is reloaded from the gadgets after the click, so the next Add runs with the
  // check unticked.
  Listing.Options = ReadDownloadOptions();
  Add("tv", "C", "Germany", "1", "");
  EXPECT_EQ(Services(2), (std::vector<std::string>{"B/Germany/", "C/Germany/"}));
  EXPECT_TRUE(headless::DialogLog().empty());
}

TEST_F(DoubleIdentTest, KindFilterStillAppliesAfterTheChoice) {
  Add("tv", "A", "Germany", "1", "100");
  Listing.SkipRadio = true;
  // The choice keeps the radio B, yet SkipRadio still drops it; A stays and no radio is counted.
  headless::QueueDialogAnswer("KeepSecondButton");
  Add("radio", "B", "Italy", "1", "");
  EXPECT_EQ(Services(), (std::vector<std::string>{"A/Germany/100"}));
  EXPECT_EQ(Listing.RadioCount, 0);
}

}  // namespace
