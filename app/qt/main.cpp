// quillamy: the word processor.
//   quillamy [FILE.qlp ...]
#include "app/qt/startup.h"

int main(int Argc, char** Argv) { return quillamy::RunQuillamy(Argc, Argv); }
