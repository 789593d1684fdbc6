// The program's entry: starts the game in the current folder.
int main()
{
    return 0;
}
