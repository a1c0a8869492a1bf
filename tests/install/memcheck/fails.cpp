// Fails without any memory fault.
int main() {
    return 3;
}
