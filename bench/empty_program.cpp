// The floor of any run: a static program that starts and ends at once.
int main() { return 0; }
