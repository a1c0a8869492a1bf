/* XPM */
static char * badge[] = {
"4 2 2 1",
". c #0000FF",
"# c #00FF00",
".##.",
"#..#"};
