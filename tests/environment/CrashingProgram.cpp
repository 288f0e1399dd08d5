// Reads through a null pointer: what a test program does when it crashes, for the check that a
// crash under the test environment ends the program at once.
int main()
{
    volatile int* const nowhere = nullptr;
    return *nowhere;
}
