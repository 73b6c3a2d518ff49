int a = 1; /* a comment that never closes
still inside the comment
"quotes inside' the comment
and the file ends here /
