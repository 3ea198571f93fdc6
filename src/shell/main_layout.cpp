// How the main window grows: the growth of each gadget beyond the designed
// 800 x 600 inner size (both GUI backends lay out by it), and the window's
// size kept in the settings file.
//
// The lists and trees take the extra room; the gadgets beside them keep their
// order and move along. On the first two tabs the list panel takes half of
// the extra width and the column of check boxes and buttons moves by that
// half; on the third the two trees share the extra width and the column
// between them moves by half of it. Every list and tree takes all the extra
// height; the bottom lines keep to the bottom edge.
#include "shell/main_window.h"

#include "data/xml_defs.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"

namespace {

using Member = int MainGadgets::*;

struct GrowthGroup {
  gui::Growth growth;
  std::vector<Member> gadgets;
};

const gui::Growth kFillWidthAndHeight{0, 0, 100, 100};
const gui::Growth kHalfWidthAllHeight{0, 0, 50, 100};
const gui::Growth kMoveHalfRight{50, 0, 0, 0};
const gui::Growth kRightHalfAllHeight{50, 0, 50, 100};
const gui::Growth kBottomFullWidth{0, 100, 100, 0};

const std::vector<GrowthGroup>& MainWindowGrowth() {
  using G = MainGadgets;
  static const std::vector<GrowthGroup> groups = {
      {kFillWidthAndHeight, {&G::MainPanel}},
      {kHalfWidthAllHeight,
       {&G::SatellitePanel, &G::SatelliteList, &G::LanguageList, &G::ListPanel, &G::CountryList,
        &G::ProviderList, &G::GenreList, &G::LanguageFilterList, &G::LeftTree}},
      {kRightHalfAllHeight, {&G::RightTree}},
      {kMoveHalfRight,
       {// first tab
        &G::DiscardHiddenCheck, &G::ReuseDownloadsCheck, &G::ApplyTrdfAllCheck, &G::AutoRetryCheck,
        &G::CountryViaProviderCheck, &G::TranspondersOnlyCheck, &G::DoubleIdentCheck,
        &G::DeselectAllSatellitesButton, &G::SelectAllSatellitesButton, &G::LanguageFlagImage,
        &G::LanguageNameText, &G::DownloadButton, &G::DownloadProgressBar,
        // second tab
        &G::ForceCommaCheck, &G::ServicesFileCheck, &G::HdtvBouquetCheck, &G::FtaOnlyCheck,
        &G::FtaMarkCombo, &G::LoadBouquetsButton, &G::SelectAllListButton,
        &G::DeselectAllListButton, &G::MakeImportButton, &G::Enigma2Check,
        // third tab, between the trees
        &G::LoadRightButton, &G::LoadLeftButton, &G::SaveRightButton, &G::SaveLeftButton,
        &G::ClearRightButton, &G::ClearLeftButton, &G::DeleteRightButton, &G::DeleteLeftButton,
        &G::MoveServicesCheck, &G::EditModeCheck, &G::UpdateRightButton, &G::UpdateLeftButton,
        &G::FindWithinSatelliteCheck, &G::RemoveNotFoundCheck, &G::LeftSearchString,
        &G::RightSearchString, &G::MarkLeftMatchesButton, &G::MarkRightMatchesButton,
        &G::ReceiverHostText, &G::ReceiverHostString, &G::ReceiverWebPortText,
        &G::ReceiverWebPortString, &G::ReceiverUserText, &G::ReceiverPasswordText,
        &G::ReceiverUserString, &G::ReceiverPasswordString, &G::RememberPasswordCheck,
        &G::GetLeftButton, &G::GetRightButton, &G::SendLeftButton, &G::SendRightButton}},
      {kBottomFullWidth, {&G::VersionText, &G::StatusLine1, &G::StatusLine2}},
  };
  return groups;
}

const Char* const kWidthAttribute = TXT("window_width");
const Char* const kHeightAttribute = TXT("window_height");

}  // namespace

void ApplyMainWindowGrowth() {
  for (const GrowthGroup& group : MainWindowGrowth()) {
    for (Member gadget : group.gadgets) gui::SetGadgetGrowth(Gadgets.*gadget, group.growth);
  }
}

void RestoreMainWindowSize() {
  const xml::XmlNode* root = xml::RootElement(SettingsDoc);
  if (!root) return;
  const Text width = xml::GetAttribute(root, kWidthAttribute);
  const Text height = xml::GetAttribute(root, kHeightAttribute);
  if (width.empty() && height.empty()) return;
  // Nonsense or a size beyond any screen gives the designed size or a bound.
  auto bounded = [](const Text& value, int designed) {
    const int64_t n = ParseInteger(value);
    return n < designed ? designed : n > 16000 ? 16000 : static_cast<int>(n);
  };
  gui::SetWindowSize(Gadgets.MainWindow, bounded(width, kMainWindowWidth),
                     bounded(height, kMainWindowHeight));
}

void StoreMainWindowSize() {
  xml::XmlNode* root = xml::RootElement(SettingsDoc);
  if (!root || !gui::IsWindow(Gadgets.MainWindow)) return;
  const int width = gui::WindowWidth(Gadgets.MainWindow);
  const int height = gui::WindowHeight(Gadgets.MainWindow);
  if (width == kMainWindowWidth && height == kMainWindowHeight) {
    xml::RemoveAttribute(root, kWidthAttribute);
    xml::RemoveAttribute(root, kHeightAttribute);
    return;
  }
  xml::SetAttribute(root, kWidthAttribute, FormatInteger(width));
  xml::SetAttribute(root, kHeightAttribute, FormatInteger(height));
}
