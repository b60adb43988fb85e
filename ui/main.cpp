// main.cpp: the program's entry: room on the stack for the engines, then the window program.
#include "checker/Deep_Stack.h"
#include "platform/CWinApp.h"
#include "ui/Zelkora.h"

int main(int argc, char** argv) {
  EnsureDeepStack(argc, argv);
  // The application object lives in the front-end library; naming it keeps it in the program.
  (void)&theApp;
  return AfxWinMain(argc, argv);
}
