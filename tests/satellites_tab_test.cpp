// The satellites tab: the TRDF window, the language choice and ticking rows.
#include "program_harness.h"

#include "platform/xml_doc.h"
#include "shell/main_window.h"
#include "shell/satellites_tab.h"
#include "shell/settings.h"

namespace {

std::string Attr(xml::XmlNode* node, const char* name) {
  return TextToUtf8(xml::GetAttribute(node, TextFromAscii(name)));
}

// When read after RunProgramSteps, this returns what the program saved on exit.
std::string SavedSettings() { return ReadBytes("ovn_settings.xml"); }

class SatellitesTabTest : public ::testing::Test {
 protected:
  // Reset comes first because it clears queued answers; the language test relies on this when it
  // writes a settings file and resets again.
  void SetUp() override {
    headless::Reset();
    CopyFlagPictures();
    headless::QueueFileAnswer(Text());  // first run: the four default satellites
  }
  TempWorkFolder folder_;
};

// RunProgramSteps runs the lambdas in order. Row 2 is the 23.5E satellite, and the window takes
// its position as title.
TEST_F(SatellitesTabTest, TrdfWindowAppliesItsChoicesToTheRowWhenClosed) {
  RunProgramSteps({
      [] { headless::UserClick(Gadgets.SatelliteList, gui::kLeftDoubleClick, 2); },
      [] {
        ASSERT_NE(Shell.TrdfWindow, 0);
        EXPECT_EQ(headless::WindowTitle(Shell.TrdfWindow), TXT("23.5E"));
        EXPECT_EQ(gui::GetState(Trdf.TvKindCheck), 0);
        headless::UserClick(G("TvKindCheck"), gui::kLeftClick);
      },
      [] { headless::UserClick(G("FeedKindCheck"), gui::kLeftClick); },
      // A second double click while the window is open changes nothing.
      [] { headless::UserClick(Gadgets.SatelliteList, gui::kLeftDoubleClick, 0); },
      [] {
        EXPECT_EQ(headless::WindowTitle(Shell.TrdfWindow), TXT("23.5E"));
        headless::UserClose(Shell.TrdfWindow);
      },
      [] {
        EXPECT_EQ(Shell.TrdfWindow, 0);
        EXPECT_EQ(headless::FindWindow("TrdfWindow"), 0);
        // Column 1 shows the kinds as " t r d f", with "-" for each one unset. Row 0 stays unset
        // although it was double clicked while the window was open.
        EXPECT_EQ(RowText("SatelliteList", 2, 1), " t - - f");
        EXPECT_EQ(RowText("SatelliteList", 0, 1), " - - - -");
        xml::XmlNode* sat = SatelliteOfRow(2);
        EXPECT_EQ(Attr(sat, "tv"), "yes");
        EXPECT_EQ(Attr(sat, "feed"), "yes");
        // Radio was never ticked, so the attribute is absent and reads as empty.
        EXPECT_EQ(Attr(sat, "radio"), "");
      },
  });
  // The saved element carries only the ticked kinds, after name and position.
  EXPECT_NE(SavedSettings().find(
                "name=\"ASTRA 1E,3A - Europe\" position=\"23.5E\" tv=\"yes\" feed=\"yes\"/>"),
            std::string::npos)
      << SavedSettings();
}

TEST_F(SatellitesTabTest, ApplyToAllTicksOnlyTheTickedRows) {
  RunProgramSteps({
      [] { headless::UserClick(Gadgets.ApplyTrdfAllCheck, gui::kLeftClick); },
      [] { headless::UserClick(Gadgets.SatelliteList, gui::kLeftDoubleClick, 3); },  // unticked row
      [] { headless::UserClick(G("RadioKindCheck"), gui::kLeftClick); },
      [] { headless::UserClose(Shell.TrdfWindow); },
      [] {
        // With apply-to-all, the choice goes to every ticked row. By default these are rows 0 and
        // 1, not the unticked row 3 that opened the window.
        EXPECT_EQ(RowText("SatelliteList", 0, 1), " - r - -");
        EXPECT_EQ(RowText("SatelliteList", 1, 1), " - r - -");
        EXPECT_EQ(RowText("SatelliteList", 2, 1), " - - - -");
        EXPECT_EQ(RowText("SatelliteList", 3, 1), " - - - -")
            << "the row that opened it is unticked";
        // Without ticked rows nothing changes.
        for (int row = 0; row < 4; ++row) headless::UserTick(Gadgets.SatelliteList, row, false);
        headless::UserClick(Gadgets.SatelliteList, gui::kLeftDoubleClick, 0);
      },
      [] { headless::UserClick(G("DataKindCheck"), gui::kLeftClick); },
      [] { headless::UserClose(Shell.TrdfWindow); },
      [] {
        for (int row = 0; row < 4; ++row)
          EXPECT_EQ(RowText("SatelliteList", row, 1).find('d'), std::string::npos) << row;
      },
  });
}

TEST_F(SatellitesTabTest, ClosingTheMainWindowFirstDropsTheTrdfChoices) {
  RunProgramSteps({
      [] { headless::UserClick(Gadgets.SatelliteList, gui::kLeftDoubleClick, 0); },
      [] { headless::UserClick(G("TvKindCheck"), gui::kLeftClick); },
  });
  // The steps end with the TRDF window still open. The tv tick is never applied, while the 13.0E
  // satellite is still saved as selected.
  EXPECT_EQ(SavedSettings().find("tv="), std::string::npos);
  EXPECT_NE(SavedSettings().find("position=\"13.0E\" selected=\"yes\"/>"), std::string::npos);
}

TEST_F(SatellitesTabTest, UntickingEveryKindRemovesEveryAttribute) {
  RunProgramSteps({
      [] {
        xml::XmlNode* sat = SatelliteOfRow(1);
        // Sets all four kinds directly on the node, so the window must open with every box ticked.
        for (const char* kind : {"tv", "radio", "data", "feed"})
          xml::SetAttribute(sat, TextFromAscii(kind), TXT("yes"));
        headless::UserClick(Gadgets.SatelliteList, gui::kLeftDoubleClick, 1);
      },
      [] {
        for (const char* name :
             {"TvKindCheck", "RadioKindCheck", "DataKindCheck", "FeedKindCheck"}) {
          EXPECT_EQ(gui::GetState(G(name)), 1) << name;
          // Unticks through SetState without clicks; closing the window still reads the box
          // states.
          gui::SetState(G(name), 0);
        }
        headless::UserClose(Shell.TrdfWindow);
      },
      [] {
        EXPECT_EQ(RowText("SatelliteList", 1, 1), " - - - -");
        // Unset kinds are removed rather than written empty, which leaves only the three other
        // attributes.
        EXPECT_EQ(xml::AttributeCount(SatelliteOfRow(1)), 3);  // name, position, selected
      },
  });
}

TEST_F(SatellitesTabTest, LanguageSelectionMovesTheSelectedAttribute) {
  // Writing this file before Reset means the program starts from it, with English selected.
  WriteBytes("ovn_settings.xml",
             "<orbvane_settings url=\"\">\n<language_list>\n"
             "<language name=\"English\" pad=\"en\" img=\"en.png\" selected=\"yes\"/>\n"
             "<language name=\"Deutsch\" pad=\"de\" img=\"de.png\"/>\n"
             "</language_list>\n<satellite_list/>\n</orbvane_settings>\n");
  headless::Reset();  // a settings file exists: no first-run question
  RunProgramSteps({
      [] { headless::UserClick(Gadgets.LanguageList, gui::kLeftClick, 1); },
      [] {
        EXPECT_EQ(Settings.SelectedLanguage, 1);
        EXPECT_EQ(TextToUtf8(gui::GetText(Gadgets.LanguageNameText)), "Deutsch pages");
        // The flag image shows the picture of the chosen row.
        EXPECT_EQ(gui::GetState(Gadgets.LanguageFlagImage),
                  headless::ItemPicture(Gadgets.LanguageList, 1));
        EXPECT_EQ(Attr(LanguageOfRow(0), "selected"), "");
        EXPECT_EQ(Attr(LanguageOfRow(1), "selected"), "yes");
        // Clicking empty space (no current row) changes nothing.
        headless::UserHighlight(Gadgets.LanguageList, {});
        headless::UserClick(Gadgets.LanguageList, gui::kLeftClick);
      },
      [] {
        EXPECT_EQ(Settings.SelectedLanguage, 1);
        headless::UserClick(Gadgets.LanguageList, gui::kLeftClick, 1);  // already selected
      },
  });
  const std::string saved = SavedSettings();
  // Only one language carries selected="yes" after saving; English lost it.
  EXPECT_NE(saved.find("<language name=\"English\" pad=\"en\" img=\"en.png\"/>"), std::string::npos)
      << saved;
  EXPECT_NE(saved.find("<language name=\"Deutsch\" pad=\"de\" img=\"de.png\" selected=\"yes\"/>"),
            std::string::npos)
      << saved;
}

TEST_F(SatellitesTabTest, SelectAndDeselectAllFollowTheHighlight) {
  RunProgramSteps({
      [] {
        // Select all ticks every row, not only the highlighted ones, and clears the highlight.
        headless::UserHighlight(Gadgets.SatelliteList, {2, 3});
        headless::UserClick(Gadgets.SelectAllSatellitesButton, gui::kLeftClick);
      },
      [] {
        for (int row = 0; row < 4; ++row) {
          EXPECT_TRUE(Ticked("SatelliteList", row)) << row;
          EXPECT_EQ(gui::GetItemState(Gadgets.SatelliteList, row) & gui::kItemHighlighted, 0)
              << row;
        }
        headless::UserHighlight(Gadgets.SatelliteList, {1});
        // Deselect all with row 1 highlighted unticks only row 1.
        headless::UserClick(Gadgets.DeselectAllSatellitesButton, gui::kLeftClick);
      },
      [] {
        EXPECT_FALSE(Ticked("SatelliteList", 1));
        EXPECT_TRUE(Ticked("SatelliteList", 0));
        // With nothing highlighted, deselect all unticks every row.
        headless::UserClick(Gadgets.DeselectAllSatellitesButton,
                            gui::kLeftClick);  // none highlighted
      },
      [] {
        for (int row = 0; row < 4; ++row) EXPECT_FALSE(Ticked("SatelliteList", row)) << row;
      },
  });
  EXPECT_EQ(SavedSettings().find("selected=\"yes\"/>\r\n      <satellite"), std::string::npos);
}

TEST_F(SatellitesTabTest, OptionFlagsFollowTheirCheckBoxes) {
  RunProgramSteps({
      [] { headless::UserClick(Gadgets.DiscardHiddenCheck, gui::kLeftClick); },
      [] { headless::UserClick(Gadgets.TranspondersOnlyCheck, gui::kLeftClick); },
      [] {
        // Each flag mirrors its check box. ReuseDownloadsFlag was not clicked and stays false, and
        // a second click clears DiscardHiddenFlag again.
        EXPECT_TRUE(Shell.DiscardHiddenFlag);
        EXPECT_TRUE(Shell.TranspondersOnlyFlag);
        EXPECT_FALSE(Shell.ReuseDownloadsFlag);
        headless::UserClick(Gadgets.DiscardHiddenCheck, gui::kLeftClick);
      },
      [] { EXPECT_FALSE(Shell.DiscardHiddenFlag); },
  });
}

}  // namespace
