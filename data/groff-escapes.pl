#!/usr/bin/env perl
# Copies a manual page from standard input to standard output with every
# character beyond ASCII written as a groff escape (\[uXXXX]), so that man
# and groff show it whatever the reader's locale, with or without preconv.
use strict;
use warnings;
binmode STDIN, ':encoding(UTF-8)';
while (my $line = <STDIN>) {
  $line =~ s/([^\x00-\x7F])/sprintf('\\[u%04X]', ord($1))/ge;
  print $line;
}
