#pragma once
// What VantlePackRequest prints: each line on its standard output in UTF-8, at once. Once a stop
// tells what became of the request, only the thread that tells it prints: what the others would
// still say would follow the stop's words.
#include <string>

namespace NSVantleApp
{
// Prints the line, unless a stop tells what became of the request; answers whether it did.
bool Print(const std::wstring& line);

// The sender's last line, with the exit code it ends with.
void PrintLastWord(int exitCode);

// From now on only the calling thread prints: the one that tells the stop.
void PrintFromThisThreadAlone();
} // namespace NSVantleApp
