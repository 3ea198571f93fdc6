// Runner of the Qt backend tests: the application comes from gui::Init, as in
// the program. Without a display the tests use Qt's offscreen platform.
#include <gtest/gtest.h>
#include <QByteArray>
#include <QtGlobal>

#include "platform/gui.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  gui::Init(argc, argv);
  const int result = RUN_ALL_TESTS();
  gui::Shutdown();
  return result;
}
