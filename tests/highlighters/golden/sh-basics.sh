#!/bin/bash
# Say hello
name="${1:-world}"
readonly count=3
for i in 1 2 $count; do
  echo "Hello, $name #$i" 'as is $x' >&2
done
if [ -n "$(id -u)" ]; then cd /tmp || exit 1; fi
now=`date +%s`
cat <<EOF
User $USER at ${PWD}
EOF
cat <<-'END' | wc -l
	$HOME stays
	END
msg="two
lines $x"
case $1 in
  start|stop) run "$1" ;;
esac
(( n = 0x1F + 10 ))
