// A diagnostic's line as it may reach a terminal: the bytes of a file or a
// setting it quotes are shown, never obeyed.
//
//   ShownOnTerminal("Qarn.txt:2: \x1b]0;x\x07.wav") == "Qarn.txt:2: \\x1b]0;x\\x07.wav"
#pragma once

#include <string>

// line with every control byte (below 0x20, and 0x7F) as \xNN. Any other
// byte passes as it is: a UTF-8 or code page text keeps its characters,
// none of whose bytes is a control.
std::string ShownOnTerminal(const std::string& line);
