#pragma once
// The tests' copy of the plug-in (MORVANE_TEST_HOOKS) answers its file
// dialogs from a text file when MORVANE_FILE_DIALOG_ANSWERS names one, so a
// window test can pick files without driving a real dialog: the Nth dialog
// takes the file's Nth line (paths separated by tabs; an empty or missing
// line cancels), and each answer is then recorded as a line "answered N" in
// the same path with ".asked" appended, for the test to wait on. A dialog
// is recorded as "open N" as it opens, and stays open while the same path
// with ".hold" appended exists. The shipped plug-in has no such hook: there
// this does nothing.
namespace morvane::wrapper {

void install_scripted_file_dialogs();

}  // namespace morvane::wrapper
